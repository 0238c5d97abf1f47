/*
 * Decides whether a text X file has the shape the mesh loader accepts, by walking it once and
 * keeping only counts, corner numbers and material names. ScanTextX checks the 16-byte header,
 * then a Scanner descends through the objects, taking tokens from the Lexer. Object methods
 * consume their own closing brace, so the caller resumes at the next sibling. They return false as
 * soon as something does not fit, and the first reason recorded is the one reported. Running
 * totals in the Scanner make the vertex, face and material limits hold for the whole file.
 */
#include "platform/drawing/XTextScan.h"

#include <cstring>
#include <vector>

namespace plat {

namespace {

enum class Tok { End, Name, Integer, Float, String, Open, Close, Separator, Bad };

// The text points into the scanned buffer and has no terminator, so it is read together with
// length and only while the buffer lives. End and Bad tokens have length 0.
struct Token {
    Tok kind = Tok::End;
    const char* text = nullptr;
    size_t length = 0;
    uint64_t value = 0;  // integers only, saturated
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
// A name or number has to end at one of these or at the end of the data, so 12abc is refused
// rather than split into two tokens. The slash lets a comment follow directly.
bool IsDelimiter(char c) { return IsSpace(c) || c == '{' || c == '}' || c == ';' || c == ',' || c == '#' || c == '/'; }

// Splits the text between begin and end into tokens, with one token of lookahead. The buffer is
// not owned and must outlive the lexer.
class Lexer {
public:
    Lexer(const char* begin, const char* end) : p_(begin), end_(end) {}

    Token Next() {
        if (peeked_) {
            peeked_ = false;
            return peek_;
        }
        return Read();
    }
    // The token stays stored until Next hands it out, so repeated peeks read once. The line count
    // has already moved on to the peeked token.
    const Token& Peek() {
        if (!peeked_) {
            peek_ = Read();
            peeked_ = true;
        }
        return peek_;
    }
    // Separators between values carry no meaning for the counts.
    void SkipSeparators() {
        while (Peek().kind == Tok::Separator) Next();
    }
    unsigned Line() const { return line_; }

private:
    Token Read() {
        SkipSpace();
        Token t;
        t.text = p_;
        if (p_ >= end_) return t;
        const char c = *p_;
        if (c == '{' || c == '}' || c == ';' || c == ',') {
            t.kind = c == '{' ? Tok::Open : c == '}' ? Tok::Close : Tok::Separator;
            t.length = 1;
            ++p_;
            return t;
        }
        if (c == '"') {
            const char* q = p_ + 1;
            while (q < end_ && *q != '"' && *q >= 0x20 && *q != 0x7F) ++q;
            // The quotes are outside the name limit but inside the token's length. There are no
            // escapes: the first quote, control byte or end of data stops the string, and only a
            // quote is accepted.
            if (q >= end_ || *q != '"' || static_cast<size_t>(q - p_ - 1) > XTextLimits::MaxNameLength) return Bad();
            t.kind = Tok::String;
            t.length = static_cast<size_t>(q + 1 - p_);
            p_ = q + 1;
            return t;
        }
        if (IsNameStart(c)) {
            const char* q = p_;
            while (q < end_ && IsNameChar(*q)) ++q;
            if (q < end_ && !IsDelimiter(*q)) return Bad();
            if (static_cast<size_t>(q - p_) > XTextLimits::MaxNameLength) return Bad();
            t.kind = Tok::Name;
            t.length = static_cast<size_t>(q - p_);
            p_ = q;
            return t;
        }
        if (IsDigit(c) || c == '-') {
            const char* q = p_;
            // A leading minus makes the token a Float even without a fraction, so Count refuses -1
            // while Floats accepts it.
            bool integer = c != '-';
            if (*q == '-') ++q;
            if (q >= end_ || !IsDigit(*q)) return Bad();
            uint64_t v = 0;
            // Digits stop being added once the value passes UINT32_MAX, so it cannot wrap round to
            // a small number. 99999999999 stays at 9999999999, which is still above every limit
            // Count is given.
            for (; q < end_ && IsDigit(*q); ++q) v = v > UINT32_MAX ? v : v * 10 + static_cast<uint64_t>(*q - '0');
            if (q < end_ && *q == '.') {
                integer = false;
                ++q;
                if (q >= end_ || !IsDigit(*q)) return Bad();
                while (q < end_ && IsDigit(*q)) ++q;
            }
            if (q < end_ && (*q == 'e' || *q == 'E')) {
                integer = false;
                ++q;
                if (q < end_ && (*q == '+' || *q == '-')) ++q;
                if (q >= end_ || !IsDigit(*q)) return Bad();
                while (q < end_ && IsDigit(*q)) ++q;
            }
            if (q < end_ && !IsDelimiter(*q)) return Bad();
            t.kind = integer ? Tok::Integer : Tok::Float;
            t.value = v;
            t.length = static_cast<size_t>(q - p_);
            p_ = q;
            return t;
        }
        return Bad();
    }

    Token Bad() {
        Token t;
        t.kind = Tok::Bad;
        t.text = p_;
        // Jumping to the end makes every later read return End, so nothing after a bad byte is
        // interpreted.
        p_ = end_;
        return t;
    }

    void SkipSpace() {
        while (p_ < end_) {
            // A comment stops before its newline, so that newline is counted here on the next
            // round.
            if (*p_ == '\n') ++line_;
            if (IsSpace(*p_)) {
                ++p_;
            } else if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else {
                break;
            }
        }
    }

    const char* p_;
    const char* end_;
    unsigned line_ = 1;
    Token peek_;
    bool peeked_ = false;
};

// Case matters, and the length is compared first so that Mesh does not match the start of
// MeshNormals.
bool Is(const Token& t, const char* name) {
    return t.kind == Tok::Name && t.length == std::strlen(name) && std::memcmp(t.text, name, t.length) == 0;
}

class Scanner {
public:
    Scanner(const char* begin, const char* end, std::string* why) : lex_(begin, end), why_(why) {}

    bool File() {
        bool anyMesh = false;
        for (;;) {
            lex_.SkipSeparators();
            const Token t = lex_.Next();
            if (t.kind == Tok::End) break;
            if (Is(t, "Frame")) {
                if (!Frame(1, &anyMesh)) return false;
            } else if (Is(t, "Mesh")) {
                if (!Mesh()) return false;
                anyMesh = true;
            } else if (Is(t, "Material")) {
                std::string name;
                if (!OptionalName(&name) || !Material()) return false;
                // A name is recorded only after its material has been scanned, and only for
                // materials at the top level, so a reference has to come after the definition.
                if (!name.empty()) materialNames_.push_back(name);
            } else {
                return Unexpected(t, "an object");
            }
        }
        // Frames or materials alone are refused: some Mesh must have appeared, at the top level or
        // inside a frame.
        return anyMesh || Fail("no mesh");
    }

private:
    bool Fail(const std::string& what) {
        // Only the first reason is kept, which needs *why to be empty when the scan starts. The
        // line is the one the lexer has reached.
        if (why_ && why_->empty()) *why_ = what + " (line " + std::to_string(lex_.Line()) + ")";
        return false;
    }

    bool Unexpected(const Token& t, const char* wanted) {
        if (t.kind == Tok::End) return Fail(std::string("the file ends where ") + wanted + " belongs");
        if (t.kind == Tok::Bad) return Fail("a byte the text X format does not use");
        if (t.kind == Tok::Name) return Fail("unknown object " + std::string(t.text, t.length));
        std::string what = "'";
        what.append(t.text, t.length).append("' where ").append(wanted).append(" belongs");
        return Fail(what);
    }

    // Takes the opening brace too. An object without a name leaves *name as it was.
    bool OptionalName(std::string* name) {
        if (lex_.Peek().kind == Tok::Name) {
            const Token t = lex_.Next();
            name->assign(t.text, t.length);
        }
        return Expect(Tok::Open, "'{'");
    }

    bool Expect(Tok kind, const char* wanted) {
        lex_.SkipSeparators();
        const Token t = lex_.Next();
        return t.kind == kind || Unexpected(t, wanted);
    }

    bool Count(uint64_t* out, uint64_t max, const char* what) {
        lex_.SkipSeparators();
        const Token t = lex_.Next();
        if (t.kind != Tok::Integer) return Unexpected(t, what);
        if (t.value > max) return Fail(std::string(what) + " " + std::to_string(t.value) + " above the limit of " +
                                       std::to_string(max));
        *out = t.value;
        return true;
    }

    bool Floats(uint64_t n, const char* what) {
        for (uint64_t i = 0; i < n; ++i) {
            lex_.SkipSeparators();
            const Token t = lex_.Next();
            if (t.kind != Tok::Float && t.kind != Tok::Integer) return Unexpected(t, what);
        }
        return true;
    }

    // faces x (corner count; that many indices below limit), the corner counts kept.
    bool Faces(uint64_t faces, uint64_t limit, std::vector<uint8_t>* corners, const char* what) {
        // Taken once before the loop, since the list grows during the first pass. The mesh's own
        // faces fill it; the normal faces are then compared with it one by one, so a quad at place
        // 7 needs a quad there too.
        const bool compare = !corners->empty();
        for (uint64_t f = 0; f < faces; ++f) {
            uint64_t k = 0;
            if (!Count(&k, XTextLimits::MaxFaceCorners, "a face's corner count")) return false;
            if (k < 3) return Fail(std::string(what) + " with fewer than 3 corners");
            if (compare && (*corners)[f] != k) return Fail(std::string(what) + " unlike the mesh's face");
            if (!compare) corners->push_back(static_cast<uint8_t>(k));
            for (uint64_t i = 0; i < k; ++i) {
                uint64_t index = 0;
                if (!Count(&index, UINT32_MAX, "an index")) return false;
                // With a limit of 8, index 7 passes and 8 is refused; with a limit of 0 every
                // index is refused.
                if (index >= limit) return Fail(std::string(what) + " index " + std::to_string(index) + " of " +
                                                std::to_string(limit));
            }
        }
        return true;
    }

    bool Frame(uint32_t depth, bool* anyMesh) {
        // Bounds the recursion below. A top-level frame has depth 1, so 32 levels pass and the
        // 33rd is refused.
        if (depth > XTextLimits::MaxDepth) return Fail("frames nested too deep");
        std::string name;
        if (!OptionalName(&name)) return false;
        bool matrix = false;
        for (;;) {
            lex_.SkipSeparators();
            const Token t = lex_.Next();
            if (t.kind == Tok::Close) return true;
            // A second matrix in the same frame fails this test and falls through to the refusal
            // at the end of the chain.
            if (Is(t, "FrameTransformMatrix") && !matrix) {
                matrix = true;
                if (!OptionalName(&name) || !Floats(16, "a matrix element") || !Expect(Tok::Close, "'}'")) return false;
            } else if (Is(t, "Frame")) {
                if (!Frame(depth + 1, anyMesh)) return false;
            } else if (Is(t, "Mesh")) {
                if (!Mesh()) return false;
                *anyMesh = true;
            } else {
                return Unexpected(t, "'}'");
            }
        }
    }

    bool Mesh() {
        std::string name;
        if (!OptionalName(&name)) return false;
        uint64_t vertices = 0, faces = 0;
        // The allowance is what earlier meshes left: after one of 60000 vertices the next may have
        // 5535. The total never passes the limit, so the subtraction cannot wrap.
        if (!Count(&vertices, XTextLimits::MaxVertices - totalVertices_, "the vertex count")) return false;
        if (vertices == 0) return Fail("a mesh without vertices");
        totalVertices_ += static_cast<uint32_t>(vertices);
        if (!Floats(vertices * 3, "a vertex coordinate")) return false;
        if (!Count(&faces, XTextLimits::MaxFaces - totalFaces_, "the face count")) return false;
        if (faces == 0) return Fail("a mesh without faces");
        totalFaces_ += static_cast<uint32_t>(faces);
        std::vector<uint8_t> corners;
        corners.reserve(static_cast<size_t>(faces));
        if (!Faces(faces, vertices, &corners, "a face")) return false;

        bool normals = false, coords = false, materials = false;
        for (;;) {
            lex_.SkipSeparators();
            const Token t = lex_.Next();
            if (t.kind == Tok::Close) return true;
            bool ok;
            if (Is(t, "MeshNormals") && !normals) {
                normals = true;
                ok = Normals(&corners);
            } else if (Is(t, "MeshTextureCoords") && !coords) {
                coords = true;
                ok = TextureCoords(vertices);
            } else if (Is(t, "MeshMaterialList") && !materials) {
                materials = true;
                ok = MaterialList(faces);
            } else {
                return Unexpected(t, "'}'");
            }
            if (!ok) return false;
        }
    }

    bool Normals(std::vector<uint8_t>* corners) {
        std::string name;
        uint64_t normals = 0, faces = 0;
        if (!OptionalName(&name) || !Count(&normals, XTextLimits::MaxVertices, "the normal count") ||
            !Floats(normals * 3, "a normal coordinate") || !Count(&faces, XTextLimits::MaxFaces, "the normal face count"))
            return false;
        // Faces looks up corners by face number, so the counts have to agree before it is called.
        if (faces != corners->size()) return Fail("normal faces unlike the mesh's faces");
        return Faces(faces, normals, corners, "a normal face") && Expect(Tok::Close, "'}'");
    }

    bool TextureCoords(uint64_t vertices) {
        std::string name;
        uint64_t n = 0;
        if (!OptionalName(&name) || !Count(&n, XTextLimits::MaxVertices, "the texture coordinate count")) return false;
        if (n != vertices) return Fail("texture coordinates unlike the vertices");
        return Floats(n * 2, "a texture coordinate") && Expect(Tok::Close, "'}'");
    }

    bool MaterialList(uint64_t faces) {
        std::string name;
        uint64_t materials = 0, indices = 0;
        if (!OptionalName(&name) || !Count(&materials, XTextLimits::MaxMaterials, "the material count") ||
            !Count(&indices, XTextLimits::MaxFaces, "the face material count"))
            return false;
        if (materials == 0) return Fail("a material list without materials");
        // A mesh of 12 faces may list 12 entries or a single one, but nothing in between.
        if (indices != faces && indices != 1) return Fail("face materials unlike the faces");
        for (uint64_t i = 0; i < indices; ++i) {
            uint64_t m = 0;
            if (!Count(&m, UINT32_MAX, "a face material")) return false;
            if (m >= materials) return Fail("face material " + std::to_string(m) + " of " + std::to_string(materials));
        }
        for (uint64_t i = 0; i < materials; ++i) {
            lex_.SkipSeparators();
            const Token t = lex_.Next();
            if (Is(t, "Material")) {
                if (!OptionalName(&name) || !Material()) return false;
            } else if (t.kind == Tok::Open) {
                // A brace in place of an object holds the name of a material defined earlier at
                // the top level.
                const Token ref = lex_.Next();
                if (ref.kind != Tok::Name) return Unexpected(ref, "a material's name");
                bool known = false;
                for (const std::string& n : materialNames_) known |= n.size() == ref.length && n.compare(0, n.size(), ref.text, ref.length) == 0;
                if (!known) return Fail("no material named " + std::string(ref.text, ref.length));
                if (!Expect(Tok::Close, "'}'")) return false;
            } else {
                return Unexpected(t, "a material");
            }
        }
        return Expect(Tok::Close, "'}'");
    }

    // Face colour, power, specular and emissive colours, then a texture name or none.
    bool Material() {
        // The caller has already taken the opening brace. Top-level and inline materials count
        // together; the 256th passes and the 257th does not.
        if (++materialObjects_ > XTextLimits::MaxMaterials) return Fail("more materials than the limit");
        if (!Floats(4 + 1 + 3 + 3, "a material value")) return false;
        lex_.SkipSeparators();
        const Token t = lex_.Next();
        if (t.kind == Tok::Close) return true;
        if (!Is(t, "TextureFilename") && !Is(t, "TextureFileName")) return Unexpected(t, "'}'");
        std::string name;
        // One brace closes the texture object, the other the material. Expect skips separators
        // before each token, so a semicolon after the texture name needs no step of its own.
        return OptionalName(&name) && Expect(Tok::String, "a texture name") && Expect(Tok::Close, "'}'") &&
               Expect(Tok::Close, "'}'");
    }

    Lexer lex_;
    std::string* why_;
    std::vector<std::string> materialNames_;
    uint32_t totalVertices_ = 0, totalFaces_ = 0, materialObjects_ = 0;
};

bool Digits(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!IsDigit(p[i])) return false;
    return true;
}

}  // namespace

bool ScanTextX(const void* data, size_t size, std::string* why) {
    if (why) why->clear();
    const char* p = static_cast<const char*>(data);
    auto fail = [why](const char* what) {
        if (why) *why = what;
        return false;
    };
    // The size test comes before the comparisons, which read the first 16 bytes. A header such as
    // xof 0303txt 0032 passes: any two digits may follow the major version 03.
    if (!p || size < 16 || std::memcmp(p, "xof ", 4) != 0) return fail("not an X file");
    if (std::memcmp(p + 4, "03", 2) != 0 || !Digits(p + 6, 2)) return fail("an X version other than 3");
    if (std::memcmp(p + 8, "txt ", 4) != 0) return fail("a binary or compressed X file (only text is read)");
    if (std::memcmp(p + 12, "0032", 4) != 0 && std::memcmp(p + 12, "0064", 4) != 0)
        return fail("an X header with an unknown float size");
    Scanner scanner(p + 16, p + size, why);
    return scanner.File();
}

}  // namespace plat
