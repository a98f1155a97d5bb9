#pragma once
// Texts the operator types that end up in the desk's files (folder names in
// RizAV.ini, group names in ZazudID.ini, comments in the registry files),
// which hold code page 1251. A character that page cannot hold would become
// "?" on disk: a folder would be created under one name and stored under
// another, a group's section would never match its name. Such input is
// refused where it is typed, and what was stored stays.
#include <QString>
#include <string>

namespace netdesk {

// The characters of text that code page 1251 cannot hold, each once, in
// the order they first appear; empty when the whole text can be stored.
QString CharactersNotStorable(const QString& text);

// When text cannot be stored: tells the operator which characters (naming
// the field) in a message box and returns false. True when it can.
bool CheckStorable(const QString& text, const std::string& field);

}  // namespace netdesk
