// Help topic names: 8 characters, small letters a to z made capitals, blank-padded or cut.
#pragma once

#include <string>
#include <string_view>

namespace help {

inline constexpr std::size_t kTopicLength = 8;
// A link to this topic closes the help window when the file has no page of that name.
inline constexpr std::string_view kReturnTopic = "RETURN  ";

std::string topicName(std::string_view topic);

}  // namespace help
