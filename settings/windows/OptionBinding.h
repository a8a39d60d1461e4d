#pragma once

#include <QString>

class QListWidget;
class QWidget;

// Option binding of form controls: each option control names its own setting
// in its "DataField" property (DataFieldOptionKey), and these procedures move
// the values of the bound controls of a window between the controls and the
// registry (all keys below HKEY_CURRENT_USER).
//
// DataFieldOptionKey: "r:" (either case), then "<file>\" (any case) for a
// per-project option, then the folder parts each followed by "\", then the
// option (value) name, e.g. "r:<file>\Logging\Log Only".
//
// Bound kinds: check boxes (QCheckBox; Value 0 clear, 1 ticked, 2 greyed,
// stored as a number), text boxes (QLineEdit, QPlainTextEdit, QTextEdit;
// stored as text) and list boxes (QListWidget; stored as a list state in a
// subkey named by the option). Every other kind is never bound.
namespace Preferences
{

// The dynamic property holding a control's DataFieldOptionKey.
inline constexpr const char* DataFieldProperty = "DataField";

// True when the control belongs to this pass: a per-project key only with a
// non-empty fileValue (which replaces "<file>"), a global key only with an
// empty one. keyPart is the path below the base key, valueName the option;
// both "" when False.
bool ParseDataField(const QString& dataField, const QString& fileValue, QString& keyPart, QString& valueName);

// Sets every bound control of this pass from its stored value, in the
// window's control order; a control without a stored value keeps what it
// shows. The first error (a value the control refuses: 380) ends the pass.
void LoadFormOptions(QWidget* window, const QString& baseKey, const QString& fileValue);
// Writes every bound control of this pass; the first registry error ends it.
void SaveFormOptions(QWidget* window, const QString& baseKey, const QString& fileValue);

// The state of a list box in the subkey key\name: "Count" (number), then per
// item "000", "001", ... (at least three digits): the item text with "|" made
// a blank, "|1|" or "|0|" for selected or not, and the item's data number
// (Qt::UserRole, 32-bit). Saving replaces the subkey.
void SaveListState(const QString& key, const QString& name, const QListWidget* list);
// Applies a stored state: each stored item is found ignoring case or added
// (in its sorted place in a sorted list), then selected or cleared and given
// its data number. Items not in the state are left alone; a missing item
// value is skipped and a data part that is no number leaves the item's data.
void LoadListState(const QString& key, const QString& name, QListWidget* list);

} // namespace Preferences
