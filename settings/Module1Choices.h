#pragma once

#include <QString>

// The part of Module1 that reads the program ini file; it lives with the
// settings layer because the ini readers do.
namespace Module1
{

// The ChoicesList of a list name in "arboutil.ini": the values of the keys
// <listName>1, <listName>2, ... of the section <listName>Choices, up to the
// first empty or missing one, joined by "||" ("" when there is none). Raises
// nothing.
QString GetChoices(const QString& listName);

} // namespace Module1
