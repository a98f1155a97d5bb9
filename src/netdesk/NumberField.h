#pragma once
// A whole number the operator types into a dialog field (a time-out, an
// address, a month): taken only when the whole text is one within the
// field's range; otherwise a box names the field and the range, in the
// window's language, and nothing is stored.
#include <QString>
#include <optional>
#include <string>

namespace netdesk {

// The longest answer time-out a dialog takes, in ms (ten minutes).
constexpr int kMaxTimeOut = 600000;

// The value of text when it is a whole number from least to most.
std::optional<int> WholeNumberIn(const QString& text, int least, int most);

// The same, and when it is not: the box "<field>: <text> ..." and nothing.
std::optional<int> TakeWholeNumber(const QString& text, const std::string& field, int least, int most);

}  // namespace netdesk
