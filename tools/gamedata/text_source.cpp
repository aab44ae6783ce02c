// The source form of text files: a short header, a line "---", then the text itself in UTF-8,
// separators "%%" and all, with escapes only for what UTF-8 cannot carry back exactly.
#include "tools/gamedata/source_form.h"
#include "tools/gamedata/source_syntax.h"

namespace gamedata {
namespace {

constexpr std::string_view kBodyMark = "---";

}  // namespace

std::string PrintTextSource(const TextSource& source) {
    const bool crlf = source.text.find("\r\n") != std::string::npos;
    std::string out = "text\n";
    if (source.complement) out += "coding complement\n";
    if (crlf) out += "newline crlf\n";
    out += std::string(kBodyMark) + "\n";
    out += syntax::EscapeCp932(source.text,
                               crlf ? syntax::Quoting::BodyCrLf : syntax::Quoting::BodyLf);
    // The source file ends with a line break that is not part of the text.
    out += "\n";
    return out;
}

std::optional<TextSource> ParseTextSource(std::string_view text, std::string* error) {
    // The header ends at the first line that is only "---"; the body is everything after it.
    size_t at = 0;
    size_t body = std::string_view::npos;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        if (line == kBodyMark) {
            body = std::min(at, text.size());
            break;
        }
    }
    if (body == std::string_view::npos) {
        if (error) *error = "no line \"---\" before the text";
        return std::nullopt;
    }
    std::optional<std::vector<syntax::Line>> lines = syntax::Tokenize(text.substr(0, body), error);
    if (!lines) return std::nullopt;

    if (lines->empty()) {
        if (error) *error = "line 1: expected \"text\"";
        return std::nullopt;
    }
    TextSource source;
    bool crlf = false;
    for (size_t n = 0; n < lines->size(); ++n) {
        const syntax::LineReader line((*lines)[n], error);
        bool ok = line.End(2);
        if (n == 0) {
            ok = line.Expect(0, "text") && line.End(1);
        } else if (line.Is(0, kBodyMark)) {
            ok = line.End(1);
        } else if (line.Is(0, "coding") && (line.Is(1, "complement") || line.Is(1, "plain"))) {
            source.complement = line.Is(1, "complement");
        } else if (line.Is(0, "newline") && (line.Is(1, "crlf") || line.Is(1, "lf"))) {
            crlf = line.Is(1, "crlf");
        } else {
            ok = line.Error("expected \"coding plain|complement\" or \"newline lf|crlf\"");
        }
        if (!ok) return std::nullopt;
    }

    std::string_view content = text.substr(body);
    if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    std::string message;
    std::optional<std::string> cp932 = syntax::UnescapeToCp932(
        content, crlf ? syntax::Quoting::BodyCrLf : syntax::Quoting::BodyLf, &message);
    if (!cp932) {
        if (error) *error = "text: " + message;
        return std::nullopt;
    }
    source.text = std::move(*cp932);
    return source;
}

TextSource ReadTextFile(std::span<const uint8_t> file) {
    TextSource source;
    source.text = runtime::TextDecode(file, source.complement);
    return source;
}

}  // namespace gamedata
