#include "platform/win32/BoxTextWrap.h"

#include "platform/win32/CodePage.h"

#include <vector>

namespace vpl::platform {
namespace {

// The lengths of the word's heads that end at a character's end.
std::vector<size_t> CharacterEnds(std::string_view word) {
  std::vector<size_t> ends;
  for (size_t i = 0; i < word.size();) {
    NextUtf8(word, i);
    ends.push_back(i);
  }
  return ends;
}

// The bytes of the longest head of the word that fits the line, one
// character at least; ended after its last '/' in the head's second half,
// so that a path breaks between its folders where it can.
size_t FittingHead(std::string_view word, int lineWidth, const TextWidth& width) {
  const std::vector<size_t> ends = CharacterEnds(word);
  size_t fitting = 0;
  size_t tooWide = ends.size();
  while (fitting + 1 < tooWide) {
    const size_t middle = (fitting + tooWide) / 2;
    (width(word.substr(0, ends[middle])) <= lineWidth ? fitting : tooWide) = middle;
  }
  const size_t head = ends[fitting];
  const size_t slash = word.substr(0, head).rfind('/');
  return slash != std::string_view::npos && 2 * (slash + 1) >= head ? slash + 1 : head;
}

class LineBreaker {
 public:
  LineBreaker(int lineWidth, const TextWidth& width) : mLineWidth(lineWidth), mWidth(width) {}

  // One line of the text, with the line end that follows unless it is the
  // last.
  void AddLine(std::string_view line, bool last) {
    size_t start = 0;
    for (bool first = true;; first = false) {
      const size_t space = line.find(' ', start);
      AddWord(line.substr(start, space - start), first);
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    mText += mLine;
    mLine.clear();
    if (!last) mText += '\n';
  }

  const std::string& Text() const { return mText; }

 private:
  void AddWord(std::string_view word, bool first) {
    if (!first) {
      const std::string joined = mLine + ' ' + std::string(word);
      if (mWidth(joined) <= mLineWidth) {
        mLine = joined;
        return;
      }
      mText += mLine + '\n';
    }
    while (mWidth(word) > mLineWidth) {
      const size_t head = FittingHead(word, mLineWidth, mWidth);
      mText += std::string(word.substr(0, head)) + '\n';
      word.remove_prefix(head);
    }
    mLine = word;
  }

  int mLineWidth;
  const TextWidth& mWidth;
  std::string mText;
  std::string mLine;
};

}  // namespace

std::string WrapBoxText(std::string_view text, int lineWidth, const TextWidth& width) {
  LineBreaker breaker(lineWidth, width);
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    breaker.AddLine(text.substr(start, end - start), end == std::string_view::npos);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return breaker.Text();
}

}  // namespace vpl::platform
