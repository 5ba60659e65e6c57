#pragma once
// The forms a random program holds, by the names docs/random-programs.md gives them, for
// `random_programs --forms`: how many programs of a run of seeds hold each form.
#include <set>
#include <string>
#include <vector>

#include "tests/random/random_model.h"
#include "tests/random/random_program.h"

namespace qbc::random_programs {

// Every form counted, in the order of the table.
const std::vector<std::string>& FormNames();
// The forms p holds; `m` adds what the model met running it (an On's selector within or
// past its entries).
std::set<std::string> FormsHeld(const Program& p, const ModelResult& m);

}  // namespace qbc::random_programs
