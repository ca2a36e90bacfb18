#include "report/outcome_text.h"

#include "format/readable_number.h"

namespace shipopt::detail {

namespace {

std::string passes(int count) {
  return std::to_string(count) + (count == 1 ? " pass" : " passes");
}

// The first words of the outcome, without what the message adds.
std::string headline(const OptimizeResult& result) {
  switch (result.end) {
    case RunEnd::kConverged:
      return "optimum";
    case RunEnd::kInfeasible:
      return "no feasible design";
    case RunEnd::kStalled:
      return "stalled after " + passes(result.passes);
    case RunEnd::kPassLimit:
      return "stopped at the pass limit after " + passes(result.passes);
    case RunEnd::kStopped:
      return "stopped after " + passes(result.passes);
    case RunEnd::kGaveUp:
      return "the subproblem search gave up after " + passes(result.passes);
    case RunEnd::kNotFinite:
      return "no answer: the cost is not a number";
    case RunEnd::kZeroDirection:
    case RunEnd::kStepVanished:
    case RunEnd::kSubproblemFailed:
    case RunEnd::kBadInput:
      break;
  }
  return "could not continue after " + passes(result.passes);
}

}  // namespace

std::string outcomeSentence(const OptimizeResult& result) {
  if (result.end == RunEnd::kConverged) {
    // Exact mode ends converged only once the polish has certified the point; the classic
    // method has no certificate, only its convergence test.
    if (result.polish && result.polish->polished) {
      return "optimum, certified: polished to its Karush\u2013Kuhn\u2013Tucker point after " +
             passes(result.passes);
    }
    return "optimum: the convergence test held after " + passes(result.passes);
  }
  const std::string words = headline(result);
  if (result.message.empty()) return words;
  // A verdict's message may open with the verdict itself: it is said once.
  if (result.message.rfind(words, 0) == 0) return result.message;
  return words + ": " + result.message;
}

std::string outcomeTitle(const OptimizeResult& result, const std::string& currency) {
  std::string title = headline(result);
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  if (result.end != RunEnd::kConverged) return title;
  const Design& x = result.design;
  return title + " " + moneyText(result.cost.building(), currency) + " at L " +
         threeFigures(x[0]) + " m, B " + threeFigures(x[1]) + " m, D " + threeFigures(x[2]) +
         " m, Cb " + threeFigures(x[3]) + " \u2014 " + passes(result.passes);
}

}  // namespace shipopt::detail
