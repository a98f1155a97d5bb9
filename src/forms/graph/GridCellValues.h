#pragma once
// The numbers the chart window reads from the cells of a viewer grid. No
// text raises: a cell that holds no number gives no value, and the plot
// skips that point.
#include <QString>
#include <optional>

namespace forms {

// A counter cell "1234,5 (0,7) ": the number in the first brackets. A cell
// without brackets (the user grid's plain volumes) is read as a plain
// number; the empty text gives 0.
std::optional<double> BracketValue(const QString& text);

// A plain cell: a number with the process decimal separator, or a duration
// "h:mm:ss" in hours. The empty text gives no value.
std::optional<double> PlainValue(const QString& text);

}  // namespace forms
