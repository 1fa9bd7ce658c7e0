#include "core/api/posrowcut.h"

#include <QVarLengthArray>

#include <string_view>
#include <utility>

namespace {

// What a container is to the cut.
enum class Role { other, root, data, items };

// What may come next where the scan is.
enum class Want { value, key, colon, next };

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The bytes a number or true, false and null are written with: text of any other kind outside
// a string is not JSON, and the cut must not turn such an answer into one that parses.
bool isScalarByte(char c)
{
    static constexpr std::string_view bytes = "0123456789+-.eEtrufalsn";
    return bytes.find(c) != std::string_view::npos;
}

// Deeper than the parser reads (it refuses such a document): given up at once, so a hostile
// answer of nested brackets costs no memory here either.
constexpr qsizetype maxDepth = 1024;

} // namespace

std::optional<QByteArray> PosRowCut::firstRows(const QByteArray &body, int rows)
{
    if (rows <= 0)
        return body;
    const char *text = body.constData();
    const qsizetype size = body.size();
    struct Level
    {
        Role role;
        bool object;
    };
    QVarLengthArray<Level, 32> levels;
    // The whole text is checked as JSON is built (but not each number or word): cutting the
    // left-out rows must not make a broken answer readable.
    Want want = Want::value;
    bool mayClose = false; // just after an opening bracket
    bool rootClosed = false;
    Role nextRole = Role::other; // of the value after the key just read
    bool sawData = false;
    bool sawItems = false;
    qsizetype started = 0;  // rows of the list begun so far
    qsizetype cutFrom = -1; // the comma before the first row left out
    qsizetype cutTo = -1;   // the list's closing bracket

    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (isSpace(c))
            continue;
        if (rootClosed || (levels.isEmpty() && c != '{'))
            return std::nullopt; // not an object, or text after it
        const bool closing = c == '}' || c == ']';
        if (want == Want::value && !closing && !levels.isEmpty()
            && levels.last().role == Role::items) {
            if (c != '{')
                return std::nullopt; // a row that is not an object: the list is kept whole
            ++started;
        }
        switch (c) {
        case '"': {
            if (want != Want::value && want != Want::key)
                return std::nullopt;
            const qsizetype start = i + 1;
            bool escaped = false;
            for (++i; i < size && text[i] != '"'; ++i) {
                if (static_cast<unsigned char>(text[i]) < 0x20)
                    return std::nullopt; // a raw control character: not JSON
                if (text[i] == '\\') {
                    escaped = true;
                    ++i;
                }
            }
            if (i >= size)
                return std::nullopt;
            if (want == Want::value) {
                want = Want::next;
                break;
            }
            want = Want::colon;
            nextRole = Role::other;
            const Role in = levels.last().role;
            if (in != Role::root && in != Role::data)
                break;
            if (escaped)
                return std::nullopt; // perhaps "data" or "items" written another way
            const QByteArrayView key(text + start, i - start);
            if (in == Role::root && key == "data") {
                if (std::exchange(sawData, true))
                    return std::nullopt;
                nextRole = Role::data;
            } else if (in == Role::data && key == "items") {
                if (std::exchange(sawItems, true))
                    return std::nullopt;
                nextRole = Role::items;
            }
            break;
        }
        case '{':
        case '[': {
            if (want != Want::value)
                return std::nullopt;
            const bool object = c == '{';
            Role role = levels.isEmpty() ? Role::root : nextRole;
            if ((role == Role::data && !object) || (role == Role::items && object))
                role = Role::other; // not of the shape cut: kept as it is
            if (levels.size() >= maxDepth)
                return std::nullopt;
            levels.append({role, object});
            want = object ? Want::key : Want::value;
            nextRole = Role::other;
            mayClose = true;
            continue;
        }
        case '}':
        case ']': {
            const bool object = c == '}';
            if (levels.last().object != object
                || !(want == Want::next
                     || (mayClose && want == (object ? Want::key : Want::value))))
                return std::nullopt;
            if (levels.last().role == Role::items && cutFrom >= 0)
                cutTo = i;
            levels.removeLast();
            rootClosed = levels.isEmpty();
            want = Want::next;
            nextRole = Role::other;
            break;
        }
        case ',':
            if (want != Want::next)
                return std::nullopt;
            want = levels.last().object ? Want::key : Want::value;
            if (levels.last().role == Role::items && started == rows && cutFrom < 0)
                cutFrom = i;
            break;
        case ':':
            if (want != Want::colon)
                return std::nullopt;
            want = Want::value;
            break;
        default:
            if (want != Want::value || !isScalarByte(c))
                return std::nullopt;
            while (i + 1 < size && isScalarByte(text[i + 1]))
                ++i;
            want = Want::next;
            break;
        }
        mayClose = false;
    }
    if (!rootClosed)
        return std::nullopt;
    if (cutFrom < 0)
        return body;
    QByteArray cut;
    cut.reserve(cutFrom + size - cutTo);
    cut.append(text, cutFrom);
    cut.append(text + cutTo, size - cutTo);
    return cut;
}
