#pragma once

#include <QDate>
#include <QString>

// One name or event of the person whose sort dates are being estimated.
// CEventList keeps a fixed set of these and reuses them for every person.
struct CEvent {
    enum Kind : qint16 { Event = 0, Name = 1 };

    qint16 RecordType = Event;
    // RecNo of the name or event.
    qint32 RecordNo = 0;
    // For an event, the other principal's person number (0 when none).
    qint32 OtherID = 0;
    // The stored date and sort date, trimmed; "" for the empty date, and the
    // sort date also "" when irregular. SortByDate takes the estimate.
    QString ActualDate;
    QString SortByDate;
    // The calendar date the estimate works with; 1 January 100 when undated.
    QDate ProcDate{100, 1, 1};
    qint16 TagType = 0;
    // Position of the tag in the list; -1 when the tag is not listed.
    qint16 TagSequence = -1;
};
