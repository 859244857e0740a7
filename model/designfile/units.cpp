/*
 * Maps quantity codes to unit texts, converts values for display under the design's unit choices,
 * and moves the measurement-unit and sample-rate choices between dialog data and design state.
 * Codes are the single quantity bits, so a value with several bits set matches no table row and
 * has no unit.
 */
#include "model/designfile/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One row of the unit table; several codes can share a text, as the x and y positions both showing
// "m".
struct UnitRow {
    unsigned code;
    const char* text;
};

// "m/s\xB2" is "m/s²" in the model's 8-bit text.
const UnitRow kUnits[] = {
    {1, "V"},     {2, "A"},          {4, "m"},          {4096, "m"},   {8, "m/s"},   {8192, "m/s"},
    {0x8000, "m/s"}, {16, "m/s\xB2"}, {0x4000, "m/s\xB2"}, {128, "rad/s\xB2"}, {256, "J"}, {512, "C"},
    {1024, "W"},  {2048, "kg"},
};

} // namespace

// Angle and angular velocity are checked before the table because their text depends on the
// design's choices; any choice other than 1 gives "deg" or "rpm".
CString GetQuantityUnitText(unsigned code, const CUnitChoices* units)
{
    const int angle = units ? units->angleUnit : 0;
    const int speed = units ? units->speedUnit : 0;
    if (code == 32) return angle == 1 ? " rad" : "deg";
    if (code == 64) return speed == 1 ? " rad/s" : "rpm";
    for (const UnitRow& r : kUnits)
        if (r.code == code) return r.text;
    return {};
}

double ConvertQuantity(double value, unsigned code, const CUnitChoices& units)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    switch (code) {
    case 2: return units.signedCurrents ? value : std::fabs(value);
    case 32: {
        // fmod keeps the sign of its first operand, so the result lies strictly between -2 pi and
        // 2 pi: 7 rad gives -7 + 6.283 = -0.717, shown as about -41.1 degrees.
        const double wrapped = std::fmod(-value, twoPi);
        return units.angleUnit == 1 ? wrapped : wrapped * 360.0 / twoPi;
    }
    // rad/s times 60 over 2 pi: 6.283 rad/s shows as 60 rpm.
    case 64: return units.speedUnit == 1 ? value : value * 60.0 / twoPi;
    default: return value;
    }
}

CMeasurementUnitsDlgData BeginMeasurementUnits(const CUnitChoices& units)
{
    return {units.angleUnit, units.speedUnit};
}

void ApplyMeasurementUnits(const CMeasurementUnitsDlgData& data, CUnitChoices& units)
{
    units.angleUnit = data.angleChoice;
    units.speedUnit = data.speedChoice;
}

// Linear search of the three rates; a rate outside them, 0 included, falls back to the first
// button.
int SampleRateChoice(int rate)
{
    for (size_t i = 0; i < kSampleRates.size(); ++i)
        if (kSampleRates[i] == rate) return static_cast<int>(i);
    return 0;
}

CSampleRateDlgData BeginSampleRate(int rate, double displayRate, const std::function<bool(unsigned)>& isSupported)
{
    CSampleRateDlgData d;
    d.rateChoice = SampleRateChoice(rate);
    d.displayRate = displayRate;
    // An empty test shows every button; otherwise each rate's button follows the device's answer
    // for its format bits.
    for (size_t i = 0; i < kSampleRates.size(); ++i)
        d.rateShown[i] = !isSupported || isSupported(kSampleRateFormatBits[i]);
    return d;
}

bool IsValidDisplayRate(double rate) { return rate >= kDisplayRateMin && rate <= kDisplayRateMax; }

bool ApplySampleRate(const CSampleRateDlgData& data, CSampleRateState& s)
{
    // An out-of-range display rate is dropped and the old one kept, without failing the call.
    if (IsValidDisplayRate(data.displayRate)) s.displayRate = data.displayRate;
    // A choice outside 0 to 2 is read as the first rate.
    const int choice = data.rateChoice >= 0 && data.rateChoice < 3 ? data.rateChoice : 0;
    const int newRate = kSampleRates[static_cast<size_t>(choice)];
    if (newRate == s.soundRate) return false;
    // A rate of 0 read from a damaged design must not divide.
    if (s.soundRate > 0) {
        // Going from 11025 to 44100 gives f = 4, so a limit of 22050 becomes 88200; the clamp
        // keeps the product within int before truncation.
        const double f = static_cast<double>(newRate) / s.soundRate;
        auto scale = [f](int v) { return static_cast<int>(std::clamp(v * f, -2147483648.0, 2147483647.0)); };
        s.sampleCounter = scale(s.sampleCounter);
        s.sampleLimit = scale(s.sampleLimit);
    }
    s.soundRate = newRate;
    return true;
}
