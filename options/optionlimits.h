#ifndef K5206_OPTIONLIMITS_H
#define K5206_OPTIONLIMITS_H

// The least values the recording options take. The options dialog offers
// nothing below them and the settings file hands nothing below them on.
namespace OptionLimits {
constexpr int minSamplePoints = 1;
constexpr int minSampleRate = 0;
} // namespace OptionLimits

#endif
