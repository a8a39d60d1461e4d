#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class CArboCitationLoader;

// The per-citation question of the citation-changing tools ("Set Citation
// Values"): one citation's current values beside the proposed ones, which
// the user may edit. Boxes are numbered as citation parts: 0 detail, 1 memo,
// 2 reference, 3 to 7 the five sureties, 8 source number. A tool makes one
// for its run, fills the boxes it uses (the others keep their last text),
// calls ShowModal per citation and reads Result.
class ISetCitDetail
{
  public:
    enum : qint16 { SaveAndNext = 1, Stop = 2, Skip = 5 };
    static constexpr int kBoxes = 9;
    static constexpr int kSourceBox = 8;

    virtual ~ISetCitDetail() = default;

    // The button that ended the last showing.
    virtual qint16 Result() const = 0;
    virtual QString NewPartValue(int index) const = 0;
    // Setting box 8 looks the source up, as typing does.
    virtual void setNewPartValue(int index, const QString& value) = 0;
    virtual QString OldPartValue(int index) const = 0;
    virtual void setOldPartValue(int index, const QString& value) = 0;
    // An opened citation loader for the source look-ups; the dialog moves
    // its source row and clears its citation, so the tool gives one of its
    // own.
    virtual void setCitationLoader(std::shared_ptr<CArboCitationLoader> loader) = 0;
    virtual QString Context() const = 0;
    virtual void setContext(const QString& text) = 0;
    // Shows the dialog modally until one of its buttons ends it.
    virtual void ShowModal() = 0;
};
