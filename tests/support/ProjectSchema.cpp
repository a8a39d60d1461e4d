/*
 * Turns compact text definitions into the schema structs that describe a project's tables for one
 * structure version. Tables() assembles each field string from a common part and parts chosen by
 * version, then passes it to fields() and tags(), which split it into vectors in the written
 * order. That order becomes the physical column order when TableWriter builds a table from the
 * result. Nothing is shared between calls, so each caller gets its own copy. The short lists after
 * SchemaTable::field give names and suffixes that must agree with these definitions.
 */
#include "tests/support/ProjectSchema.h"

namespace
{

// "Name T len[,dec]" entries separated by ";".
std::vector<SchemaField> fields(const QString& def)
{
    // Empty entries are skipped, so a definition may end in ";" and optional pieces can be joined
    // without care for a last separator. Each entry needs a type word, because its first character
    // is taken unchecked. "Expenses N 12,2" gives length 12 and decimals 2; "Per_No N 10" has no
    // second number, so its decimals become 0.
    std::vector<SchemaField> out;
    for (const QString& item : def.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = item.simplified().split(QLatin1Char(' '));
        const QStringList size = parts.value(2).split(QLatin1Char(','));
        out.push_back(
            {parts.value(0), parts.value(1).at(0).toLatin1(), size.value(0).toInt(), size.value(1).toInt()});
    }
    return out;
}

// "NAME=expression" entries separated by ";".
std::vector<SchemaTag> tags(const QString& def)
{
    // Splits at the first "=" only, so the expression may hold commas, brackets and plus signs,
    // but no ";". "EvPerson=STR(EPER,10)+STR(GNUM,10)" becomes the name EvPerson and the rest as
    // its key. Filter, unique and descending keep their defaults.
    std::vector<SchemaTag> out;
    for (const QString& item : def.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString text = item.trimmed();
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        SchemaTag tag;
        tag.name = text.left(eq);
        tag.expression = text.mid(eq + 1);
        out.push_back(tag);
    }
    return out;
}

// The data set field where the structure has one.
QString ds(bool v5)
{
    // The piece carries its own closing ";", and is empty below structure 5. Text placed before it
    // must therefore end in ";" too, or two fields would run together.
    return v5 ? QStringLiteral("DSID N 10;") : QString();
}

} // namespace

// Returns the first match as a pointer into this table's own vector. It becomes invalid when the
// table is destroyed or its fields are changed, so don't call this on a temporary and keep the
// result.
const SchemaField* SchemaTable::field(const QString& name) const
{
    for (const SchemaField& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

namespace ProjectSchema
{

QString RequiredIndexSuffixes()
{
    // Each character is the suffix of a table that Tables() gives at least one tag, so
    // TableWriter::finish() builds an index for it. If a table here lost its tags, its required
    // index would no longer be made.
    return QStringLiteral("$aefgiklmprstuw");
}

// Decides by name alone, in any case and for any table. Width is no guide: Reference and Designed
// are C 30 as well, yet give false. A new date field has to be added to this list.
bool IsDateField(const QString& fieldName)
{
    static const QStringList names = {QStringLiteral("PBIRTH"), QStringLiteral("PDEATH"),
                                      QStringLiteral("NDATE"), QStringLiteral("SRTDATE"),
                                      QStringLiteral("EDATE")};
    return names.contains(fieldName.toUpper());
}

// Position carries meaning here: SortSurname and SortGiven are the eighth and ninth parts.
// Reordering the list would shift part numbers.
QStringList NamePartNames()
{
    return {QStringLiteral("Title"),      QStringLiteral("Prefix"),      QStringLiteral("Given"),
            QStringLiteral("PreSurname"), QStringLiteral("Surname"),     QStringLiteral("Suffix"),
            QStringLiteral("OtherName"),  QStringLiteral("SortSurname"), QStringLiteral("SortGiven")};
}

// As with the name parts, position is the part number, so LatLong is the ninth and Temple the
// tenth.
QStringList PlacePartNames()
{
    return {QStringLiteral("Addressee"), QStringLiteral("Detail"), QStringLiteral("City"),
            QStringLiteral("County"),    QStringLiteral("State"),  QStringLiteral("Country"),
            QStringLiteral("Postal"),    QStringLiteral("Phone"),  QStringLiteral("LatLong"),
            QStringLiteral("Temple")};
}

// Two thresholds shape the result: from 5 on the data set and reference fields appear, from 6 on
// also CitMemo and Caption. Tables(5, ...) therefore has S.DSID but no S.CitMemo, and 8 gives the
// same as 6. laterTagTypeFields matters only below 5, where it picks between two layouts of the
// "t" table.
std::vector<SchemaTable> Tables(int versionMajor, bool laterTagTypeFields)
{
    const bool v5 = versionMajor >= 5;
    const bool v6 = versionMajor >= 6;
    // Used where DSID is the only version difference at that spot; the other tables spell it out
    // in a longer version piece.
    const QString d = ds(v5);
    std::vector<SchemaTable> t;

    // Person. The flag fields run from Sex to the last field (TT excepted);
    // custom flags are appended behind Desc_Int by the builder.
    t.push_back({QStringLiteral("$"),
                 fields(QStringLiteral("Per_No N 10;Ref_ID N 10;Father N 10;Mother N 10;Last_Edit C 8;") + d +
                        QStringLiteral("Reference C 30;Spoulast C 30;Scbuff C 30;PBirth C 30;PDeath C 30;"
                                       "Sex C 1;Living C 1;TT C 1;BirthOrder C 2;Multibirth C 1;Adopted C 1;"
                                       "Ance_Int C 1;Desc_Int C 1")),
                 tags((v5 ? QStringLiteral("Per_No=PER_NO") : QStringLiteral("PerByNo=PER_NO")) +
                      QStringLiteral(";Ref_ID=REF_ID;PERBYFAT=FATHER;PERBYMOT=MOTHER;BYBIRTH=PBIRTH"))});

    // Names. The program works on its own name index; the production file
    // is there because Arbo keeps one (the name tools delete it).
    const QString nameCommon =
        QStringLiteral("NPer N 10;AlType N 10;IsPicked L 1;Primary L 1;NSure C 1;FSure C 1;"
                       "DSure C 1;InfS L 1;InfG L 1;NNote M 10;RecNo N 10;Sentence M 10;"
                       "NDate C 30;SrtDate C 30;");
    // The common part ends in ";" so either tail can follow. From structure 5 on the row holds
    // IDs, sort and display texts instead of the packed Name, and the parts themselves go to the
    // "npv" and "nd" tables.
    t.push_back({QStringLiteral("n"),
                 fields(v5 ? nameCommon + QStringLiteral("DSID N 10;StyleID N 10;SurID N 10;GivID N 10;"
                                                         "SrNameSort C 100;GvNameSort C 100;SrNameDisp C 100;"
                                                         "SndxSurn C 4;SndxGvn C 4;PBirth C 30;PDeath C 30;"
                                                         "Refer C 30;PRef_ID N 10;Last_Edit C 8")
                           : nameCommon + QStringLiteral("Name C 200")),
                 tags(QStringLiteral("ByNPer=NPER;ByRecNo=RECNO"))});
    // DSID is written out here instead of coming from d, so this table has it at every version.
    // The same holds for "npt", "ppv", "ppt", "d" and "st".
    t.push_back({QStringLiteral("npv"),
                 fields(QStringLiteral("RecNo N 10;DSID N 10;UID N 10;Type N 10;ID N 10")),
                 tags(QStringLiteral("RecNo=RECNO"))});
    // The key takes only the first 100 characters of the memo, so longer values that begin alike
    // share a key and must be told apart by comparing the whole value.
    t.push_back({QStringLiteral("nd"), fields(QStringLiteral("UID N 10;Value M 10;Sdx C 4")),
                 tags(QStringLiteral("UID=UID;ByValue=PADR(VALUE,100)"))});
    t.push_back({QStringLiteral("npt"),
                 fields(QStringLiteral("DSID N 10;ID N 10;ShortValue C 20;Value C 60")),
                 tags(QStringLiteral("ShortValue=UPPER(SHORTVALUE)"))});

    // Event participants ("witnesses", principals included).
    t.push_back(
        {QStringLiteral("e"),
         fields(QStringLiteral("EPer N 10;GNum N 10;WSentence M 10;Primary L 1;Role C 25;") +
                (v5 ? QStringLiteral("DSID N 10;NameRec N 10;WitMemo M 10;Sequence N 10") : QString())),
         tags(v5 ? QStringLiteral("EVBYPER=EPER;BYGNUM=GNUM;EvPerson=STR(EPER,10)+STR(GNUM,10);"
                                  "NameRec=NAMEREC")
                 : QStringLiteral("EvByPer=EPER;ByGNum=GNUM"))});
    // Per1 and Per2 have a tag each, so finding the events of a person in either place takes a
    // seek in both.
    t.push_back(
        {QStringLiteral("g"),
         fields(QStringLiteral("EType N 10;Per1 N 10;Per2 N 10;Per1Show L 1;Per2Show L 1;EDate C 30;"
                               "SrtDate C 30;PlaceNum N 10;EFoot M 10;ENSure C 1;ESSure C 1;EDSure C 1;"
                               "EPSure C 1;EFSure C 1;RecNo N 10;") +
                (v5 ? QStringLiteral("DSID N 10;Ref_ID N 10") : QString())),
         tags(QStringLiteral("ByRecNo=RECNO;BYPER1=PER1;BYPER2=PER2;ByEType=ETYPE"))});
    t.push_back({QStringLiteral("f"),
                 fields(QStringLiteral("Child N 10;Parent N 10;PType N 10;RecNo N 10;Primary L 1;PNote M 10;"
                                       "PSure C 1;FSure C 1;") +
                        d),
                 tags(QStringLiteral("ByParent=PARENT;ByChild=CHILD;ByRecNo=RECNO"))});
    // ByRec keys on RefRec without SType, so rows of different SType with the same number lie side
    // by side under it. A reader that wants one kind has to test SType on each row.
    t.push_back(
        {QStringLiteral("s"),
         fields(QStringLiteral("SType C 1;RefRec N 10;MajSource N 10;SubSource M 10;SNSure C 1;SSSure C 1;"
                               "SDSure C 1;SPSure C 1;SFSure C 1;IsPicked L 1;Exclude L 1;") +
                (v5 ? QStringLiteral("Sequence N 10;DSID N 10;RecNo N 10;CitRef C 30;") : QString()) +
                (v6 ? QStringLiteral("CitMemo M 10") : QString())),
         tags(v5 ? QStringLiteral("ByRec=REFREC;MAJSOURCE=MAJSOURCE;RecNo=RECNO")
                 : QStringLiteral("ByRec=REFREC;MAJSOURCE=MAJSOURCE"))});
    // Holds the same five fields as "npv" but with ID and DSID in exchanged places. Address the
    // columns by name, since a position taken from one table is wrong in the other.
    t.push_back({QStringLiteral("ppv"),
                 fields(QStringLiteral("RecNo N 10;ID N 10;UID N 10;Type N 10;DSID N 10")),
                 tags(QStringLiteral("RecNo=RECNO"))});
    t.push_back({QStringLiteral("pd"), fields(QStringLiteral("UID N 10;Value M 10;Sdx C 4")),
                 tags(QStringLiteral("UID=UID;ByValue=PADR(VALUE,100)"))});
    t.push_back({QStringLiteral("ppt"),
                 fields(QStringLiteral("DSID N 10;ID N 10;ShortValue C 20;Value C 60")),
                 tags(QStringLiteral("ShortValue=UPPER(SHORTVALUE)"))});

    // Sources. The program indexes them itself from structure 5 on; the
    // production file holds the same tags for older projects.
    t.push_back(
        {QStringLiteral("m"),
         fields(QStringLiteral("MACTIVE L 1;ISPICKED L 1;CITED L 1;MAJNUM N 10;") +
                (v5 ? QStringLiteral("REF_ID N 10;DSID N 10;") : QString()) +
                QStringLiteral("ABBREV C 50;DEFSURE C 5;TITLE M 10;TEXT M 10;FFORM M 10;SFORM M 10;"
                               "BFORM M 10;FIRSTCD M 10;INFO M 10;UNCITEDFLD M 10;") +
                (v5 ? QStringLiteral("REMINDERS M 10;") : QString()) +
                QStringLiteral("TYPE N 10;CUSTTYPE N 10;RECORDER N 10;MEDIA N 10;FIDELITY N 10;"
                               "INDEXED N 10;STATUS N 10;SPERNO N 10;SUBJECTID N 10;COMPILERID N 10;"
                               "EDITORID N 10;SPERNO2 N 10;IBIDTYPE N 10")),
         tags(v5 ? QStringLiteral("MJByNum=MAJNUM;ByRefID=REF_ID;MJBYABBR=UPPER(ABBREV);"
                                  "MJBYTITL=PADR(UPPER(TITLE),40)")
                 : QStringLiteral("MJByNum=MAJNUM;MJBYABBR=UPPER(ABBREV);MJBYTITL=PADR(UPPER(TITLE),40)"))});
    t.push_back({QStringLiteral("r"),
                 fields(QStringLiteral("Abbrev C 50;Name M 10;Address N 10;RNote M 10;RPerNo N 10;RecNo N 10;"
                                       "IsPicked L 1;") +
                        (v5 ? QStringLiteral("DSID N 10;Ref_ID N 10") : QString())),
                 tags(QStringLiteral("ByRecNo=RECNO"))});
    // Only MNumber is indexed. Going from an RNumber back to its rows means reading the table
    // through.
    t.push_back({QStringLiteral("w"),
                 fields(QStringLiteral("MNumber N 10;RNumber N 10;Reference C 60;Primary L 1;") + d),
                 tags(QStringLiteral("BYMNUMBER=MNUMBER"))});
    // The older layout packs the place into one memo. The newer one keeps just the short form here
    // and its parts in "ppv" and "pd".
    t.push_back(
        {QStringLiteral("p"),
         fields(v5 ? QStringLiteral("RecNo N 10;StyleID N 10;DSID N 10;ShortPlace M 10;StartYear C 4;"
                                    "EndYear C 4;Comment M 10")
                   : QStringLiteral("RecNo N 10;Place M 10")),
         tags(v5 ? QStringLiteral("ByRecNo=RECNO;ByStyleID=STYLEID") : QStringLiteral("ByRecNo=RECNO"))});
    t.push_back({QStringLiteral("k"), fields(QStringLiteral("KPer N 10;KType N 10;") + d),
                 tags(QStringLiteral("KPer=KPER"))});

    // Tag types. The name key is as wide as the program pads tag type names
    // (20 from structure 5 on, else 10).
    t.push_back(
        {QStringLiteral("t"),
         fields(v5 ? QStringLiteral("ETypeNum N 10;Admin N 10;ETypeName C 20;Gedcom_Tag C 10;WitDisp L 1;"
                                    "Abbrev C 10;PastTense C 30;TSentence M 10;WitRole L 1;PrinRole L 1;"
                                    "DSID N 10;Properties M 10")
                : laterTagTypeFields
                    ? QStringLiteral("ETypeNum N 10;Admin N 10;ETypeName C 10;Gedcom_Tag C 10;WitDisp L 1;"
                                     "Abbrev C 10;PastTense C 30;TSentence M 10;WitRole L 1;PrinRole L 1")
                    : QStringLiteral("ETypeNum N 10;Admin N 10;ETypeName C 10;Gedcom_Tag C 10;WitDisp L 1;"
                                     "Abbrev C 10;PastTense C 30;Sentence M 10")),
         tags(QStringLiteral("EVTBYNUM=ETYPENUM;EVTBYNAM=UPPER(ETYPENAME)"))});

    // Exhibits. From structure 5 on the program keeps its own exhibit index;
    // older projects are sought through these tags. Every structure keeps
    // images and sounds inside the project in the Image and Audio memos (the
    // web-output loader binds both and derives an older exhibit's type from
    // them). The older table has no DSID, IDExhibit, VFilename, Video,
    // ExhType or SortExh: the exhibit export and file-list tools that read
    // i.DSID, i.IDExhibit or i.VFilename work on projects of the current
    // structure only, and on an older one stop at the field error naming the
    // field. Caption (and the citation memo S.CitMemo) came with structure 6.
    t.push_back(
        {QStringLiteral("i"),
         fields(
             QStringLiteral("XName C 60;IFilename M 10;Image M 10;AFilename M 10;Audio M 10;TFilename M 10;"
                            "Text M 10;Descript M 10;RlType C 1;RlNum N 10;RlPer1 N 10;RlPer2 N 10;"
                            "RlGType N 10;Primary L 1;IWhere C 1;AWhere C 1;TWhere C 1;Reference C 30;"
                            "Hertz N 10;Length N 10;") +
             (v5 ? QStringLiteral("DSID N 10;VFilename M 10;Video M 10;ExhType N 10;IDExhibit N 10;"
                                  "SortExh N 10;")
                 : QString()) +
             (v6 ? QStringLiteral("Caption M 10") : QString())),
         tags(QStringLiteral("BYSUBJ=RLTYPE+STR(RLNUM);XNAME=XNAME;RLPER1=RLPER1"))});
    // Expenses is the one field here with decimals and the one number not ten wide.
    t.push_back(
        {QStringLiteral("l"),
         fields(QStringLiteral("RlType C 1;RlNum N 10;RlPer1 N 10;RlPer2 N 10;RlGType N 10;Task M 10;"
                               "RlEdited C 8;Designed C 30;Begun C 30;Progress C 30;Completed C 30;"
                               "Planned C 30;Expenses N 12,2;Comments M 10;RlNote M 10;Keywords M 10;") +
                d),
         tags(QStringLiteral("ByRlNum=RLNUM"))});
    t.push_back({QStringLiteral("u"), fields(QStringLiteral("Element C 30;GroupNum N 10;") + d),
                 tags(QStringLiteral("Element=UPPER(ELEMENT)"))});
    t.push_back(
        {QStringLiteral("a"),
         fields(QStringLiteral("RuleSet N 10;SourType N 10;Trans_To N 10;Name C 60;Foot M 10;Short M 10;"
                               "Bib M 10;CustFoot M 10;CustShort M 10;CustBib M 10;Primary L 1;") +
                d),
         tags(QStringLiteral("BYTYPE=SOURTYPE"))});
    // The empty tag list means that no index is built for this table; the same goes for "b" and
    // "xd". They can only be read in record order.
    t.push_back({QStringLiteral("o"), fields(QStringLiteral("GroupNum N 10;GroupName C 60;") + d), {}});
    t.push_back({QStringLiteral("b"), fields(QStringLiteral("GroupNum N 10;Per_No N 10;") + d), {}});
    t.push_back({QStringLiteral("c"),
                 fields(QStringLiteral("FlagField C 10;FlagLabel C 30;FlagValue C 60;") + d),
                 tags(QStringLiteral("FlagField=UPPER(FLAGFIELD)"))});
    // Adding d here as well would define DSID twice, since the table already begins with it.
    t.push_back({QStringLiteral("d"),
                 fields(QStringLiteral("DSID N 10;DSName C 60;DSLocation C 100;DSLocked L 1;DComment M 10")),
                 tags(QStringLiteral("DSID=DSID"))});
    t.push_back({QStringLiteral("xd"), fields(QStringLiteral("Per1 N 10;Per2 N 10;") + d), {}});
    // Styles are walked in record order; the program indexes them itself
    // from structure 5 on.
    t.push_back({QStringLiteral("st"),
                 fields(QStringLiteral("DSID N 10;Group C 1;StyleID N 10;StyleName C 30;ST_Display M 10;"
                                       "ST_Output M 10;SrnameSort M 10;SrnameDisp M 10;GvnameSort M 10;"
                                       "GvnameDisp M 10;OtherDisp M 10")),
                 tags(QStringLiteral("StyleID=STYLEID"))});
    return t;
}

// Kept apart from Tables() because a project need not have it. It takes no version and has a fixed
// layout with DSID, so the caller decides which projects get one.
SchemaTable DnaTable()
{
    return {
        QStringLiteral("DNA"),
        fields(QStringLiteral("DSID N 10;ID_DNA N 10;ID_Person N 10;DNAName C 60;Comments M 10;Descript M 10;"
                              "Result M 10;URL M 10;Logo M 10;KitNumber C 30;NameRec N 10;Type N 10")),
        tags(QStringLiteral("DNANAME=UPPER(DNANAME);ID_Person=ID_PERSON"))};
}

} // namespace ProjectSchema
