/*
 * Turns a value into the text a value box shows and back again, by way of one table of units and
 * their size in points. Both directions use the same factors: format_value divides by the box's
 * unit and parse_value multiplies, so callers hold points in a measured box and the bare number
 * otherwise. SpinRange::of puts a range in order once, and clamp relies on that.
 */
#include "kozsys1/controls/edit_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace koz {

namespace {

struct UnitInfo {
    TEDITBOXMEASUREMENT unit;
    const char *abbreviation;
    double points;
};

constexpr UnitInfo units[] = {
    { MEASUREMENTNONE, "", 1.0 },
    { MEASUREMENTPOINTS, "pt", 1.0 },
    { MEASUREMENTINCHES, "in", 72.0 },
    { MEASUREMENTCENTIMETERS, "cm", 72.0 / 2.54 },
    { MEASUREMENTMILLIMETERS, "mm", 72.0 / 25.4 },
    { MEASUREMENTPICAS, "pi", 12.0 },
};

const UnitInfo &info(TEDITBOXMEASUREMENT unit)
{
    for (const UnitInfo &u : units)
        if (u.unit == unit)
            return u;
    // A unit that is not in the table counts as a plain number.
    return units[0];
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

double points_per_unit(TEDITBOXMEASUREMENT unit) { return info(unit).points; }
const char *unit_abbreviation(TEDITBOXMEASUREMENT unit) { return info(unit).abbreviation; }

std::string format_value(double value, TEDITBOXMEASUREMENT unit)
{
    if (!std::isfinite(value))
        value = 0;
    double shown = value / points_per_unit(unit);
    // Beyond this a value box has no use for decimals, and the text stays short.
    shown = std::clamp(shown, -1e12, 1e12);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", shown);
    std::string text = buffer;
    // Four decimals are always printed, so this stops at the point at the latest and whole tens
    // survive: "10.0000" becomes "10." and then "10".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // A small negative such as -0.00001 rounds to this.
    if (text == "-0")
        text = "0";
    const char *abbreviation = unit_abbreviation(unit);
    if (*abbreviation)
        text = text + " " + abbreviation;
    return text;
}

std::optional<double> parse_value(std::string_view text, TEDITBOXMEASUREMENT unit)
{
    std::string number;
    std::size_t i = 0;
    auto skip_spaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skip_spaces();
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        number.push_back(text[i++]);
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            number.push_back(c);
        } else if ((c == '.' || c == ',') && !point) {
            // A second mark ends the number, so "1.2.3" leaves ".3" as its unit and is refused.
            point = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    skip_spaces();
    std::string suffix;
    for (; i < text.size(); ++i)
        suffix.push_back(lower(text[i]));
    while (!suffix.empty() && (suffix.back() == ' ' || suffix.back() == '\t'))
        suffix.pop_back();
    // Only a sign, digits and one point reach strtod; a number too large for a double comes back
    // infinite and is refused.
    double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    if (suffix.empty())
        return value * points_per_unit(unit);
    // A unit abbreviation converts only in a measured box.
    if (unit == MEASUREMENTNONE)
        return std::nullopt;
    // The unit written wins over the box's own: "1 in" gives 72 in a centimetre box too.
    for (const UnitInfo &u : units)
        if (*u.abbreviation && suffix == u.abbreviation)
            return value * u.points;
    return std::nullopt;
}

SpinRange SpinRange::of(double step, double minimum, double maximum, TEDITBOXMEASUREMENT unit)
{
    SpinRange r;
    // For an inch box a step of 0 becomes 72 points.
    r.step = std::isfinite(step) && step != 0 ? std::fabs(step) : points_per_unit(unit);
    if (!std::isfinite(minimum))
        minimum = -1e12;
    if (!std::isfinite(maximum))
        maximum = 1e12;
    r.minimum = std::min(minimum, maximum);
    r.maximum = std::max(minimum, maximum);
    return r;
}

double SpinRange::clamp(double value) const { return std::clamp(value, minimum, maximum); }

} // namespace koz
