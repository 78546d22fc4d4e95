// Making a help topic name from any text.
#include "help/topic_name.hpp"

#include "platform/dos_text.hpp"

namespace help {

std::string topicName(std::string_view topic) {
  std::string name = platform::upperCase(topic.substr(0, kTopicLength));
  name.resize(kTopicLength, ' ');
  return name;
}

}  // namespace help
