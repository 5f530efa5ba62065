#pragma once
// Dates and times written with a Windows picture, as the user's regional
// settings give them.

#include "platform/clock.h"

#include <string>

namespace vq {

// Formats a date and time with a Windows picture ("HH:mm:ss", "dd.MM.yyyy",
// "h:mm:ss tt", "dddd, MMMM d, yyyy"; text in single quotes is copied).
std::string formatDateTimePicture(const DateTime& when, const std::string& picture);

} // namespace vq
