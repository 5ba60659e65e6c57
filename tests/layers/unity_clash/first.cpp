// One file of a unity build that defines Helper.
namespace {
int Helper(int value) { return value + 1; }
}  // namespace
