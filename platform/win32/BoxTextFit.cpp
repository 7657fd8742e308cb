#include "platform/win32/BoxTextFit.h"

#include "platform/win32/CodePage.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vpl::platform {
namespace {

constexpr std::string_view kEllipsis = "...";

int LineCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A part of the text, by its bytes.
struct Span {
  size_t start;
  size_t size;
};

// The parts of the text a cut may shorten: its words (between spaces and
// line ends) and what stands between each pair of quotes (a path, which
// may hold spaces).
std::vector<Span> Parts(std::string_view text) {
  std::vector<Span> parts;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find_first_of(" \n", start), text.size());
    parts.push_back({.start = start, .size = end - start});
    start = end + 1;
  }
  for (size_t open = text.find('"'); open != std::string_view::npos;) {
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    parts.push_back({.start = open + 1, .size = close - open - 1});
    open = text.find('"', close + 1);
  }
  return parts;
}

// The widest part that no line holds, if any.
std::optional<Span> WidestUnheldPart(std::string_view text, int lineWidth, const TextWidth& width) {
  std::optional<Span> widest;
  int widestWidth = lineWidth;
  for (const Span& part : Parts(text)) {
    const int partWidth = width(text.substr(part.start, part.size));
    if (partWidth > widestWidth) {
      widest = part;
      widestWidth = partWidth;
    }
  }
  return widest;
}

// The text with characters cut from the middle of one of its parts: as
// many on either side of the part's middle, as far as its last name,
// which stays whole (after its last '/' that a name follows).
class MiddleCut {
 public:
  MiddleCut(std::string_view text, const Span& part)
      : mText(text), mPart(part), mBounds(CharacterBounds(text.substr(part.start, part.size))) {
    mKeptEnd = KeptEnd(text.substr(part.start, part.size));
  }

  // The most characters a cut may take.
  size_t Most() const { return mKeptEnd; }

  std::string With(size_t cut) const {
    if (cut == 0) return std::string(mText);
    const size_t middle = (mBounds.size() - 1) / 2;
    const size_t first = std::min(middle - std::min(middle, cut / 2), mKeptEnd - cut);
    const size_t from = mPart.start + mBounds[first];
    const size_t to = mPart.start + mBounds[first + cut];
    return std::string(mText.substr(0, from)).append(kEllipsis).append(mText.substr(to));
  }

 private:
  // The byte at which each of the part's characters begins, and its end.
  static std::vector<size_t> CharacterBounds(std::string_view part) {
    std::vector<size_t> bounds{0};
    for (size_t i = 0; i < part.size();) {
      NextUtf8(part, i);
      bounds.push_back(i);
    }
    return bounds;
  }

  // The character at which the part's last name begins; its end where it
  // names none.
  size_t KeptEnd(std::string_view part) const {
    const size_t slash = part.substr(0, part.size() - 1).rfind('/');
    if (slash == std::string_view::npos) return mBounds.size() - 1;
    return static_cast<size_t>(std::lower_bound(mBounds.begin(), mBounds.end(), slash) -
                               mBounds.begin());
  }

  std::string_view mText;
  Span mPart;
  std::vector<size_t> mBounds;
  size_t mKeptEnd;
};

// The text wrapped with the smallest cut whose lines fit, or with the
// largest when none does.
std::string WrappedWithCut(const MiddleCut& cut, int lineWidth, int mostLines,
                           const TextWidth& width) {
  const auto wrapped = [&](size_t characters) {
    return WrapBoxText(cut.With(characters), lineWidth, width);
  };
  size_t tooFew = 0;
  size_t enough = cut.Most();
  while (enough - tooFew > 1) {
    const size_t middle = (tooFew + enough) / 2;
    (LineCount(wrapped(middle)) <= mostLines ? enough : tooFew) = middle;
  }
  return wrapped(enough);
}

// The first lines and the last, with one "..." between them for those
// left out; the last are as many as the first or one more.
std::string KeepEndLines(std::string_view wrapped, int mostLines) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = wrapped.find('\n', start);
    lines.push_back(wrapped.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const size_t first = static_cast<size_t>(mostLines - 1) / 2;
  const size_t last = static_cast<size_t>(mostLines - 1) - first;
  std::string kept;
  for (size_t n = 0; n < first; ++n) kept.append(lines[n]).append("\n");
  kept.append(kEllipsis);
  for (size_t n = lines.size() - last; n < lines.size(); ++n) kept.append("\n").append(lines[n]);
  return kept;
}

}  // namespace

std::string FitBoxText(std::string_view text, int lineWidth, int mostLines,
                       const TextWidth& width) {
  mostLines = std::max(mostLines, 1);
  std::string wrapped = WrapBoxText(text, lineWidth, width);
  if (LineCount(wrapped) <= mostLines) return wrapped;
  if (const std::optional<Span> part = WidestUnheldPart(text, lineWidth, width))
    wrapped = WrappedWithCut(MiddleCut(text, *part), lineWidth, mostLines, width);
  return LineCount(wrapped) <= mostLines ? wrapped : KeepEndLines(wrapped, mostLines);
}

}  // namespace vpl::platform
