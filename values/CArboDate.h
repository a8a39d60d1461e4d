#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

// The codec of Arbo's stored dates.
//
// ArboDateValue, the regular stored date, is 21 characters (positions from 1):
//
//   pos    width  content
//   1      1      "1": the value is regular
//   2-5    4      year of date 1, "0000" when not given
//   6-7    2      month of date 1, "00" when not given
//   8-9    2      day of date 1, "00" when not given
//   10     1      dual-year flag of date 1 ("1": the stored year is the later
//                 year of a pair such as 1750/51)
//   11     1      qualifier: 0 before, 1 say, 2 circa, 3 exact, 4 after,
//                 5 between, 6 or, 7 from/to
//   12-19  8      date 2 as YYYYMMDD, zeros unless the qualifier is 5 to 7
//   20     1      dual-year flag of date 2
//   21     1      questionable flag
//
// Because the parts are zero-filled in year, month, day order, the text order
// of two values is the order of their date 1, and a year alone sorts before
// every full date of that year.
//
// IrregularDateValue: any other text (also ""); the program writes "0"
// followed by free text, and the first character is never shown.
//
// Values are always passed as stored text; a calendar date is made only for
// arithmetic. A regular value that is too short or holds a non-digit where a
// number belongs makes the operations that read numbers raise the run-time
// error 13; callers test IsEmpty or IsRegular first.
//
// The program shares one instance (Instance()): word tables, the display
// template and the lifespan separators are the same for every caller. Other
// instances exist only where a fixed locale is wanted (tests).
class CArboDate
{
  public:
    // The stored text of "no date".
    static const QString EmptyDate;

    // Word tables take the month and weekday names of `locale`.
    explicit CArboDate(const QLocale& locale = QLocale::system());
    CArboDate(const CArboDate&) = delete;
    CArboDate& operator=(const CArboDate&) = delete;

    // The program-wide instance, made on first use with the system locale.
    static CArboDate& Instance();

    // --- Word tables ---------------------------------------------------------
    // A pair is the long word, "||" and the short word; without a short word
    // the first n characters of the long one stand for it.

    // parts[0] = long word, parts[1] = short word, both trimmed.
    static void SplitWordPair(std::array<QString, 2>& parts, const QString& pair, int n);
    void SetQualifierWords(int code, const QString& pair);
    void SetQualifierInfix(int code, const QString& pair);
    void SetMonthName(int month, const QString& pair);
    void SetWeekdayName(int day, const QString& pair);
    // Long month name, 1 to 12.
    QString MonthName(int month) const;
    // Weekday name, 1 = Sunday to 7.
    QString WeekdayName(int day) const;

    // --- Building a value ------------------------------------------------------

    // qualifier is "0" to "7". Qualifiers 0 to 4 ignore date2. Raises -1
    // "Can not make format <q>" for any other qualifier, and -1 for a date
    // whose year does not fit four digits.
    QString ArboValue(const QString& qualifier, const QDate& date1, const QDate& date2) const;
    // From numeric parts (0 = not given). Each part must fit its width (year
    // 0 to 9999, month and day 0 to 99, flags 0 or 1): a wider part would make
    // the stored text longer than its field, so it raises -1 instead.
    QString ArboValuePartial(const QString& qualifier, qint32 year1, qint32 month1, qint32 day1, qint32 year2,
                             qint32 month2, qint32 day2, qint16 dual1, qint16 dual2) const;
    // "0" followed by the first 29 characters of text.
    static QString IrregularValue(const QString& text);

    // --- Reading a value -------------------------------------------------------

    static bool IsRegular(const QString& value);
    static bool IsIrregular(const QString& value);
    // Nothing to show: the empty date, or at most one character after trimming.
    static bool IsEmpty(const QString& value);
    static bool IsDualYear(const QString& value);
    // Position 11 of a regular value, "0" for an irregular one.
    static QString GetQualifier(const QString& value);
    // Date 1 (qualifiers 0-4) or date 2 (5-7); a missing part counts as the
    // first of its period (year 100 for a missing year); parts beyond their
    // month or year roll over. 1 January 100 for irregular values.
    static QDate ToDate(const QString& value);
    static qint32 GetYear(const QString& value);
    static qint32 GetMonth(const QString& value);
    static qint32 GetDay(const QString& value);
    static bool IsExactFullDate(const QString& value);
    // A range (qualifiers 5-7) as two exact dates; any other value twice.
    static void SplitRange(const QString& value, QString& first, QString& second);
    // First year of the n-year period holding date 1; -1 when there is none.
    static qint32 PeriodStart(const QString& value, qint32 n);
    // "mm?dd?yyyy" with any one separator character.
    static QDate DateFromMDY(const QString& text);

    // --- Fixed display forms --------------------------------------------------

    // One date without qualifier; part has the layout of positions 1-10.
    QString FormatPlainPart(const QString& part) const;
    // The standard form: long words, two-digit day, short month name.
    QString FormatDate(const QString& value) const;
    // Long words, day without leading zero, long month name.
    QString FormatDateLong(const QString& value) const;
    QString FormatDateLongWithWeekday(const QString& value) const;
    // Short words and infixes, two-digit day, short month name.
    QString FormatDateShort(const QString& value) const;
    QString FormatSpanShort(const QString& value1, const QString& value2) const;
    // "1850", "1850-1860", "1850|1851", "1850?".
    QString FormatYears(const QString& value) const;

    // --- Comparison, ages and sort dates ----------------------------------------

    // A before-date on the same date 1.
    QString BeforeDate(const QString& value) const;
    // The earliest exact date that sorts after value.
    QString FollowingDate(const QString& value) const;
    // 0 not exact or irregular, 1 year, 2 year and month, 3 full date.
    static qint16 Precision(const QString& value);
    // -2 when either value is not comparable, else -1, 0, 1 with say/circa
    // widened by 10/5 years.
    static qint16 CompareApprox(const QString& value1, const QString& value2);
    static qint16 AgeInYears(const QString& first, const QString& second);
    static void AgeParts(const QString& first, const QString& second, qint16& years, qint16& months,
                         qint16& days);
    static QString ChooseByPrecision(const QString& value, const QString& ifDay, const QString& ifMonth,
                                     const QString& ifYear);

    // --- Display template (DateDisplayTemplate) ---------------------------------

    // Takes a picture such as "Aaa d Mmm yyy"; false for an order or element
    // picture it does not know (what was applied before that stays).
    bool ParseFormat(const QString& picture);
    QString FormatTemplate(const QString& value) const;
    QString FormatTemplatePart(const QString& part) const;
    QString FormatTemplateWithWeekday(const QString& value) const;
    QString FormatTemplateYears(const QString& value) const;
    QString FormatPartDMY(const QString& part) const;
    QString FormatPartMDY(const QString& part) const;
    QString FormatPartYMD(const QString& part) const;
    QString FormatPartYM(const QString& part) const;
    QString FormatPartMY(const QString& part) const;
    QString FormatPartY(const QString& part) const;

    // --- Lifespans and lists -----------------------------------------------------

    QString FormatLifespan(const QString& label1, const QString& birth, const QString& label2,
                           const QString& death) const;
    QString FormatDateList(const QStringList& labels, const QStringList& dates, int count) const;
    qint16 SeparatorStyle() const { return m_separatorStyle; }
    void SetSeparatorStyle(qint16 style);
    qint16 LifespanStyle() const { return m_lifespanStyle; }
    void SetLifespanStyle(qint16 style);
    const QString& ListSeparator() const { return m_listSeparator; }
    // Takes effect at the next change of a style.
    void SetListSeparator(const QString& separator) { m_listSeparator = separator; }

  private:
    using Words = std::array<QString, 8>;
    using Months = std::array<QString, 13>;
    using Texts = std::array<QString, 5>;

    enum class Form { Standard, Long, Short };
    enum class Element { Day, Month, Year };

    QString formatPlainPart(QStringView part, bool longForm) const;
    QString formatFixed(const QString& value, Form form) const;
    QString excluded(const QString& text) const;
    QString formatElements(const QString& part, std::initializer_list<Element> elements, bool mdyRule) const;
    void UpdateSeparators();

    template <std::size_t N>
    static void CopyWords(const std::array<QString, N>& source, std::array<QString, N>& target);
    template <std::size_t N>
    static void CopyWordsLower(const std::array<QString, N>& source, std::array<QString, N>& target);
    template <std::size_t N>
    static void CopyWordsUpper(const std::array<QString, N>& source, std::array<QString, N>& target);


    Words m_longWords, m_shortWords, m_longInfixes, m_shortInfixes;
    Months m_longMonths, m_shortMonths;
    std::array<QString, 8> m_weekdays; // 1 = Sunday

    // The display template.
    int m_order = 0; // 0 admy, 1 amdy, 2 aymd, 3 aym, 4 amy, 5 ay
    Words m_templateWords, m_templateInfixes;
    Months m_templateMonths;
    bool m_dayTwoDigits = true;
    QString m_dayMissing;
    bool m_monthNumeric = false;
    bool m_monthTwoDigits = true;
    QString m_monthMissing;
    int m_yearDigits = 4;
    QString m_yearMissing;
    Texts m_before, m_separators, m_after; // by element number

    // Lifespans and lists.
    qint16 m_separatorStyle = 0;
    qint16 m_lifespanStyle = 0;
    QString m_listSeparator;
    QString m_prefix, m_joiner, m_separator, m_suffix;
};
