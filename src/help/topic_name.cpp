// Making a help topic name from any text.
#include "help/topic_name.hpp"

namespace help {

std::string topicName(std::string_view topic) {
  std::string name(topic.substr(0, kTopicLength));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  name.resize(kTopicLength, ' ');
  return name;
}

}  // namespace help
