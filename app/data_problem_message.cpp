#include "app/data_problem_message.h"

#include <algorithm>

std::string ComposeDataProblemMessage(const std::vector<std::string>& problems) {
  std::string message = "The game data cannot be used:";
  const std::size_t shown = std::min(problems.size(), kShownDataProblems);
  for (std::size_t i = 0; i < shown; ++i) message += "\n" + problems[i];
  const std::size_t more = problems.size() - shown;
  if (more > 0) {
    message += "\n… and " + std::to_string(more) + (more == 1 ? " more problem" : " more problems");
  }
  return message;
}
