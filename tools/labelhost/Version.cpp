/*
 * Gives a version as a string literal, valid for the whole run.
 */
namespace ru380labels::labelhost {
const char* Version() { return "0.1"; }
}  // namespace ru380labels::labelhost
