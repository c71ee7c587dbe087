// Numbers in edit boxes: the one place where a value box's number is
// written as text and read back, for SETVALUE, SETPOINTS and the spin
// button.
//
// Choices made here:
// * TEDITBOXMEASUREMENT: 0 a plain number; 1 points (pt), 2 inches (in),
//   3 centimetres (cm), 4 millimetres (mm), 5 picas (pi). A measured
//   value is held in points (72 to the inch) and shown in the unit with
//   its abbreviation: SETPOINTS(36, 2) shows "0.5 in".
// * Numbers are written with at most four decimals, trailing zeros and
//   a trailing point dropped ("12", "12.5", "-0.25"); "-0" is written "0".
// * Read back, a number may use a point or a comma as decimal mark and
//   may carry any of the unit abbreviations (in either case, with or
//   without a space), which converts it: "1 in" in a point box is 72. A
//   text without a unit is in the box's unit. Anything else is no number.
// * The range: a value outside [minimum, maximum] is clamped into it, and
//   the box shows the clamped value. A range given with the minimum above
//   the maximum is taken the right way round. The step is taken as its
//   size; a step of 0 (or not a number) is 1 in the box's unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum TEDITBOXMEASUREMENT : std::uint16_t {
    MEASUREMENTNONE = 0,
    MEASUREMENTPOINTS = 1,
    MEASUREMENTINCHES = 2,
    MEASUREMENTCENTIMETERS = 3,
    MEASUREMENTMILLIMETERS = 4,
    MEASUREMENTPICAS = 5,
};

namespace koz {

// Points in one of the unit (1 for a plain number).
double points_per_unit(TEDITBOXMEASUREMENT unit);
const char *unit_abbreviation(TEDITBOXMEASUREMENT unit);

// A value (in points for a measured box) as the box shows it.
std::string format_value(double value, TEDITBOXMEASUREMENT unit);
// The value (in points for a measured box) of a text, or nothing.
std::optional<double> parse_value(std::string_view text, TEDITBOXMEASUREMENT unit);

// A spin range, kept the right way round.
struct SpinRange {
    double step { 1 };
    double minimum { -1e9 };
    double maximum { 1e9 };
    static SpinRange of(double step, double minimum, double maximum, TEDITBOXMEASUREMENT unit);
    double clamp(double value) const;
};

} // namespace koz
