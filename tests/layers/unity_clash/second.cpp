// Another file of the same build that overloads it.
namespace {
long Helper(long value) { return value - 1; }
}  // namespace
