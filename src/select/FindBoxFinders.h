#pragma once
// Hands the find boxes of the input controls the finders and name lookups of the selection
// windows. Called once at start-up.
namespace selection {

void InstallFindBoxFinders();

}  // namespace selection
