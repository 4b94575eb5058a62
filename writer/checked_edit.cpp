// An edit, the map before it and after it.
#include "checked_edit.h"

#include <algorithm>

#include "image_check.h"

// Maps the image, runs the edit on a copy in memory and maps the result, so that the outcome rests
// on comparing the two sets of problems.
CheckedEdit checkEdit(const DiskImage& before, const ImageEdit& edit, const CheckRules& rules) {
    return checkEdit(before.bytes(), before, edit, rules);
}

CheckedEdit checkEdit(std::span<const uint8_t> before, DiskImage image, const ImageEdit& edit,
                      const CheckRules& rules) {
    CheckedEdit checked{CheckedEdit::Outcome::Unchanged, std::move(image), {}};
    // Made before the edit runs, from before's bytes, so the later changes to checked.after do not
    // reach it.
    const ImageMap was = mapOf(checked.after, before, rules.charset);
    if (!rules.force && !rules.anyDamage) {
        checked.lines = damageLines(was);
        if (!checked.lines.empty()) {
            checked.outcome = CheckedEdit::Outcome::Damaged;
            return checked;
        }
    }
    edit(checked.after);
    // Returns the initial Unchanged with no lines, sparing the second map.
    if (std::ranges::equal(checked.after.bytes(), before)) return checked;
    checked.lines = newProblemLines(was, mapOf(checked.after, rules.charset));
    checked.outcome = checked.lines.empty() ? CheckedEdit::Outcome::Changed : CheckedEdit::Outcome::NewProblems;
    return checked;
}
