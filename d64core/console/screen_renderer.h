// Screen mode: the model's 80x25 grid in the top-left corner of the
// terminal, each frame the fewest bytes that turn the last one into it.
#pragma once

#include <array>
#include <string>

#include "console/console_host.h"
#include "host/glyphs.h"
#include "console/screen_row.h"

class ScreenRenderer {
public:
    explicit ScreenRenderer(const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8)) : glyphs_(glyphs) {}
    using Row = KeyRow;
    // Where the terminal's cursor is: row 0 when not known; column 81 when
    // it stands behind a row just filled (the terminal's pending wrap).
    struct Cursor {
        int row = 0;
        int column = 0;
    };

    // Only the cells that changed since the last frame, on rows 1..shownRows.
    std::string frame(const Frame& frame, int shownRows);
    // The same, appended to out.
    void appendFrame(std::string& out, const Frame& frame, int shownRows);
    // The cursor below the last screen, so the shell prompt does not cover it.
    std::string leave(const Frame& frame, int shownRows);
    // The terminal's contents are lost (a resize): the next frame repaints all.
    void invalidate() { valid_ = false; }

    // The fewest bytes that take the cursor from `at` to (row, column): a
    // cursor sequence, CR, CR LF, or the cells of the row written again.
    static std::string moveTo(Cursor at, int row, int column, const Row& cells, int shownRows,
                              const Glyphs& glyphs = Glyphs::of(TextEncoding::Utf8));
    // The same, appended to out.
    static void appendMove(std::string& out, Cursor at, int row, int column, const Row& cells, int shownRows,
                           const Glyphs& glyphs);

private:
    const Glyphs& glyphs_;
    std::array<Row, kRows> shadow_{};
    bool valid_ = false;
    Cursor at_;
};
