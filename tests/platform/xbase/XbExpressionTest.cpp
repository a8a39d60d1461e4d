#include "platform/xbase/XbExpression.h"
#include "platform/xbase/XbApi.h"
#include "platform/xbase/XbRecordOrder.h"
#include "platform/xbase/XbTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class XbExpressionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        code = code4initVB();
        code4safety(code, 0);
        const FIELD4INFO g[] = {{"PER1", 'N', 6, 0, 0},  {"ETYPE", 'N', 4, 0, 0}, {"NAME", 'C', 10, 0, 0},
                                {"SDATE", 'D', 8, 0, 0}, {"OK", 'L', 1, 0, 0},    {nullptr, 0, 0, 0, 0}};
        events = d4create(code, dir.filePath("g").toLocal8Bit().constData(), g, nullptr);
        d4aliasSet(events, "g");
        const FIELD4INFO t[] = {{"ADMIN", 'N', 3, 0, 0}, {nullptr, 0, 0, 0, 0}};
        tags = d4create(code, dir.filePath("t").toLocal8Bit().constData(), t, nullptr);
        d4aliasSet(tags, "t");
        d4appendStart(events, 0);
        d4blank(events);
        f4assignLong(d4field(events, "PER1"), 6);
        f4assignLong(d4field(events, "ETYPE"), 12);
        f4assignN(d4field(events, "NAME"), "Smith", 5);
        f4assignN(d4field(events, "SDATE"), "19991231", 8);
        f4assignCharVB(d4field(events, "OK"), 'T');
        d4append(events);
        d4appendStart(tags, 0);
        d4blank(tags);
        f4assignLong(d4field(tags, "ADMIN"), 4);
        d4append(tags);
    }
    void TearDown() override { code4initUndo(code); }

    QTemporaryDir dir;
    CODE4* code = nullptr;
    DATA4* events = nullptr;
    DATA4* tags = nullptr;
};

TEST_F(XbExpressionTest, EvaluatesTheLanguage)
{
    struct Case {
        const char* text;
        const char* expected; // "T"/"F" for logical, digits for numbers, else text
        int length;
    };
    const Case cases[] = {
        {"g.Per1", "6", 8},
        {"t->ADMIN = 4", "T", 1},
        {"PER1=6.AND.ETYPE=12", "T", 1},
        {"per1 = 6 .and. .not. OK", "F", 1},
        {"!OK .OR. ETYPE > 11", "T", 1},
        {"NAME = \"Smi\"", "T", 1},
        {"NAME == \"Smi\"", "F", 1},
        {"NAME <> 'Smith'", "F", 1},
        {"NAME # [Jones]", "T", 1},
        {"'mit' $ NAME", "T", 1},
        {"ETYPE != 12", "F", 1},
        {"ETYPE >= 12 .AND. ETYPE <= 12 .AND. ETYPE < 13", "T", 1},
        {"UPPER(NAME)", "SMITH     ", 10},
        {"STR(PER1)", "         6", 10},
        {"STR(ETYPE, 5, 1)", " 12.0", 5},
        {"STR(123456, 3)", "***", 3},
        {"VAL(' 42.5x') + 1", "43.5", 8},
        {"PADR(UPPER(NAME),40)", "SMITH                                   ", 40},
        {"PADL('ab', 4)", "  ab", 4},
        {"LEFT(NAME, 3) + RIGHT('xyz', 2)", "Smiyz", 5},
        {"SUBSTR(NAME, 2, 3)", "mit", 3},
        {"SUBSTR(NAME, 4)", "th     ", 7},
        {"TRIM(NAME) + '|'", "Smith|", 11},
        {"LTRIM('  a ') + ALLTRIM('  b  ')", "a b", 9},
        {"NAME - 'x'", "Smithx     ", 11},
        {"DTOS(SDATE)", "19991231", 8},
        {"RECNO()", "1", 8},
        {"DELETED()", "F", 1},
        {".NOT. DELETED()", "T", 1},
        {"IIF(OK, 'y', 'n')", "y", 1},
        {"SPACE(3) + 'a'", "   a", 4},
        {"-(ETYPE - 2) + 20", "10", 8},
        {"(1+2)=3", "T", 1},
        {"0", "0", 8},
        {"ALLT(NAME)", "Smith", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString message;
        auto expression = XbExpression::compile(*events, QByteArray(c.text), {}, &message);
        ASSERT_NE(expression, nullptr) << message.toStdString();
        const XbValue& value = expression->evaluate();
        std::string got;
        switch (value.type) {
        case XbValue::Type::Logical:
            got = value.logical ? "T" : "F";
            break;
        case XbValue::Type::Numeric:
            got = QByteArray::number(value.number).toStdString();
            break;
        default:
            got = value.text;
            break;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(expression->resultLength(), c.length);
    }
    // Case tables follow the code page (0xC0 is À, 0xE0 à).
    auto lower = XbExpression::compile(*events, QByteArray("LOWER('\xC0"
                                                           "B')"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->evaluate().text, std::string("\xE0"
                                                  "b"));
}

TEST_F(XbExpressionTest, CompileErrorsAreEngineErrors)
{
    struct Case {
        const char* text;
        int error;
    };
    const Case cases[] = {
        {"NOSUCH", XbError::e4unrecValue},       {"FOO(NAME)", XbError::e4unrecFunction},
        {"x.PER1", XbError::e4dataName},         {"NAME + 1", XbError::e4typeSub},
        {"(PER1", XbError::e4rightMissing},      {"PER1 =", XbError::e4complete},
        {"UPPER(NAME, 2)", XbError::e4numParms}, {"'abc", XbError::e4complete},
        {"PER1 * 2", XbError::e4unrecOperator},  {"OK .AND. PER1", XbError::e4typeSub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        code4errorCode(code, 0);
        QString message;
        EXPECT_EQ(XbExpression::compile(*events, QByteArray(c.text), {}, &message), nullptr);
        EXPECT_EQ(code4errorCode(code, -5), c.error);
        EXPECT_FALSE(message.isEmpty());
    }
}

TEST_F(XbExpressionTest, ResolverAndRecordOverride)
{
    int asked = 0;
    auto resolver = [&](const QByteArray& alias) -> XbCursor* {
        ++asked;
        return alias == "master" ? tags : nullptr;
    };
    auto expression = XbExpression::compile(*events, QByteArray("master->ADMIN + PER1"), resolver);
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(d4top(events), 0);
    ASSERT_EQ(d4top(tags), 0);
    EXPECT_EQ(expression->evaluate().number, 10);
    EXPECT_EQ(asked, 1);
    // An index evaluates a record about to be written, not the cursor's.
    QByteArray record(events->recordPtr(), events->table().recordLength());
    memcpy(record.data() + events->table().field(0).offset, "    20", 6);
    record[0] = '*';
    EXPECT_EQ(expression->evaluate(record.constData(), 7).number, 24);
    auto deleted = XbExpression::compile(*events, QByteArray("DELETED() .AND. RECNO() = 7"));
    EXPECT_TRUE(deleted->isTrue(record.constData(), 7));
    EXPECT_FALSE(deleted->isTrue());
}

// The hooks an index layer uses: observers see old and new bytes and may
// refuse; an external order drives top and skip.
class RecordingObserver : public XbTableObserver
{
  public:
    int beforeWrite(XbTable&, long recNo, const char* oldRecord, const char* newRecord) override
    {
        writes.push_back({recNo, QByteArray(oldRecord + 1, 6), QByteArray(newRecord + 1, 6)});
        return refuse ? XbError::e4unique : 0;
    }
    int afterAppend(XbTable&, long recNo, const char*) override
    {
        appended.push_back(recNo);
        return 0;
    }
    struct Write {
        long recNo;
        QByteArray oldValue, newValue;
    };
    std::vector<Write> writes;
    std::vector<long> appended;
    bool refuse = false;
};

class ReverseOrder : public XbRecordOrder
{
  public:
    long first(XbCursor& c) override { return c.table().recordCount(); }
    long last(XbCursor& c) override { return c.table().recordCount() > 0 ? 1 : 0; }
    long next(XbCursor& c) override { return c.recNo() - 1; }
    long previous(XbCursor& c) override { return c.recNo() < c.table().recordCount() ? c.recNo() + 1 : 0; }
};

TEST_F(XbExpressionTest, IndexHooksSeeWritesAndDriveOrder)
{
    RecordingObserver observer;
    events->table().addObserver(&observer);
    d4appendStart(events, 0);
    d4blank(events);
    f4assignLong(d4field(events, "PER1"), 2);
    ASSERT_EQ(d4append(events), 0);
    ASSERT_EQ(observer.appended, std::vector<long>{2});

    ASSERT_EQ(d4go(events, 1), 0);
    f4assignLong(d4field(events, "PER1"), 9);
    ASSERT_EQ(d4skip(events, 1), 0);
    ASSERT_EQ(observer.writes.size(), 1u);
    EXPECT_EQ(observer.writes[0].recNo, 1);
    EXPECT_EQ(observer.writes[0].oldValue, QByteArray("     6"));
    EXPECT_EQ(observer.writes[0].newValue, QByteArray("     9"));

    observer.refuse = true;
    f4assignLong(d4field(events, "PER1"), 5);
    code4errorCode(code, 0);
    EXPECT_EQ(d4skip(events, -1), XbError::e4unique);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4unique);
    EXPECT_EQ(d4recNoLow(events), 2); // stays, still changed
    observer.refuse = false;

    DATA4* clone = d4openClone(events);
    ASSERT_EQ(d4go(clone, 2), 0);
    EXPECT_EQ(f4long(d4field(clone, "PER1")), 2); // the refused change never reached the file
    ReverseOrder reverse;
    clone->setOrder(&reverse);
    ASSERT_EQ(d4top(clone), 0);
    EXPECT_EQ(d4recNoLow(clone), 2);
    ASSERT_EQ(d4skip(clone, 1), 0);
    EXPECT_EQ(d4recNoLow(clone), 1);
    EXPECT_EQ(d4skip(clone, 1), XbError::r4eof);
    events->discardChanges();
    events->table().removeObserver(&observer);
}

} // namespace
