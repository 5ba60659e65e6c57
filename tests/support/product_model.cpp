#include "tests/support/product_model.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace qbc::test {

namespace {

// What a byte of the dividend holding v adds to the sum: every partial product v m_j the
// plan keeps, whole or its high byte only, and v itself times the multiplier's top part.
std::array<std::array<std::uint64_t, 256>, 4> ByteShares(const ProductPlan& plan) {
  std::array<std::array<std::uint64_t, 256>, 4> shares{};
  const std::uint64_t top = plan.multiplier >> (8 * plan.mBytes);
  for (int i = 0; i < plan.xBytes; ++i) {
    for (std::uint64_t v = 0; v < 256; ++v) {
      std::uint64_t share = (v * top) << (8 * (plan.mBytes + i));
      for (int j = 0; j < plan.mBytes; ++j) {
        const int column = i + j;
        const std::uint64_t product = v * ((plan.multiplier >> (8 * j)) & 0xFF);
        if (column < plan.columns) continue;
        if (column == plan.columns && plan.lowHalves)
          share += (product >> 8) << (8 * (column + 1));
        else
          share += product << (8 * column);
      }
      shares[static_cast<std::size_t>(i)][v] = share;
    }
  }
  return shares;
}

}  // namespace

long long FirstWrongMagnitude(const ProductPlan& plan, std::uint64_t divisor) {
  const auto shares = ByteShares(plan);
  const std::uint64_t constant = plan.constant << (8 * (plan.columns + (plan.lowHalves ? 1 : 0)));
  // runs of 256 magnitudes that share their bytes above the lowest
  const std::uint64_t runs = plan.largest / 256 + 1;
  // (a word's 256 runs take no time: threads only for a long's)
  const unsigned threads = runs < 65536 ? 1u : std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::atomic<long long> first{-1};
  // Within a run only the lowest byte changes, and what it adds never falls as it rises
  // (each part it keeps is that byte times a fixed byte, or the high byte of such a
  // product): the sum rises with the magnitude there, as the quotient does. So where the
  // model's quotient is right at both ends of a stretch of one quotient, it is right at
  // every magnitude between them, and a run takes two looks per quotient it spans instead
  // of one per magnitude. (Should the shares ever not rise, every magnitude is looked at.)
  const bool rising = std::is_sorted(shares[0].begin(), shares[0].end());
  auto work = [&](std::uint64_t from, std::uint64_t to) {
    std::uint64_t q = (from * 256) / divisor, r = (from * 256) % divisor;
    for (std::uint64_t run = from; run < to; ++run) {
      const std::uint64_t base = constant + shares[1][run & 0xFF] + shares[2][(run >> 8) & 0xFF] + shares[3][(run >> 16) & 0xFF];
      const std::uint64_t last = std::min<std::uint64_t>(255, plan.largest - run * 256);
      const auto quotient = [&](std::uint64_t low) { return (base + shares[0][low]) >> plan.p; };
      for (std::uint64_t low = 0; low <= last;) {
        // the stretch from low to end has the quotient q
        const std::uint64_t end = rising ? std::min(last, low + (divisor - 1 - r)) : low;
        if (quotient(low) != q || quotient(end) != q) {
          std::uint64_t wrong = low;
          while (quotient(wrong) == q) ++wrong;
          const long long x = static_cast<long long>(run * 256 + wrong);
          long long seen = first.load();
          while ((seen < 0 || x < seen) && !first.compare_exchange_weak(seen, x)) {
          }
          return;
        }
        r += end - low + 1;
        if (r == divisor) {
          r = 0;
          ++q;
        }
        low = end + 1;
      }
    }
  };
  if (threads == 1) {
    work(0, runs);
    return first.load();
  }
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, runs * t / threads, runs * (t + 1) / threads);
  for (std::thread& t : pool) t.join();
  return first.load();
}

}  // namespace qbc::test
