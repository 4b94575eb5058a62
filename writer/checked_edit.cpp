// An edit, the map before it and after it.
#include "checked_edit.h"

#include "image_check.h"

CheckedEdit checkEdit(const DiskImage& before, const ImageEdit& edit, const CheckRules& rules) {
    CheckedEdit checked{CheckedEdit::Outcome::Unchanged, before, {}};
    const ImageMap was = mapOf(before, rules.charset);
    if (!rules.force && !rules.anyDamage) {
        checked.lines = damageLines(was);
        if (!checked.lines.empty()) {
            checked.outcome = CheckedEdit::Outcome::Damaged;
            return checked;
        }
    }
    edit(checked.after);
    if (checked.after == before) return checked;
    checked.lines = newProblemLines(was, mapOf(checked.after, rules.charset));
    checked.outcome = checked.lines.empty() ? CheckedEdit::Outcome::Changed : CheckedEdit::Outcome::NewProblems;
    return checked;
}
