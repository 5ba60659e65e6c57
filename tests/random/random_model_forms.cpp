#include "tests/random/random_model_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qbc::random_programs {

namespace {

// A number's bytes as the chip keeps them (little-endian; a Float's IEEE bits).
std::uint32_t Bits(const Val& v, Ty t) {
  if (t == Ty::Float) {
    std::uint32_t u;
    std::memcpy(&u, &v.f, 4);
    return u;
  }
  return static_cast<std::uint32_t>(v.i);
}

}  // namespace

std::vector<Val> FormsModel::TableCells(const Var& v) {
  std::vector<Val> cells(static_cast<size_t>(v.count));
  for (size_t k = 0; k < cells.size(); ++k) {
    Val& c = cells[k];
    c.set = true;
    if (v.ty == Ty::String)
      c.s = v.texts[k];
    else if (v.ty == Ty::Float && v.texts[k].find('&') != std::string::npos)
      c.f = static_cast<float>(v.data[k]);  // &H or &B: the whole number it writes
    else if (v.ty == Ty::Float)
      c.f = std::strtof(v.texts[k].c_str(), nullptr);
    else
      c.i = Wrap(v.data[k], v.ty);
  }
  return cells;
}

std::int64_t FormsModel::BitValue(const Expr& e) {
  if (e.k == Expr::K::PortBit) {
    portUsed_ = true;
    // a bit number worked out at run time is one of the register's eight
    const std::int64_t n = e.a.empty() ? e.num : h_.AssignValue(e.a[0], Ty::Byte).i & 7;
    return (port_ >> n) & 1;
  }
  const Var& v = p_.vars[static_cast<size_t>(e.var)];
  const int width = 8 * TyBytes(v.ty);
  // a bit number in a variable counts modulo the variable's bits (B.K with K = 9 is B.1)
  const std::int64_t n = e.a.empty() ? e.num : h_.AssignValue(e.a[0], Ty::Byte).i % width;
  const Val& c = h_.Cell(e.var, nullptr);
  if (!c.set) h_.Fail(v.name + " read before it is set");
  return (static_cast<std::uint64_t>(Bits(c, v.ty)) >> n) & 1;
}

void FormsModel::SetBit(const Stmt& s, int value) {
  const Expr& e = *s.place;
  if (e.k == Expr::K::PortBit) {
    portUsed_ = true;
    const std::int64_t n = e.a.empty() ? e.num : h_.AssignValue(e.a[0], Ty::Byte).i & 7;
    // bits 0 to 3 are the pins every chip of the check has
    if (n > 3) h_.Fail("a port bit past the pins every chip has");
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << n);
    if (value < 0)
      port_ ^= mask;
    else
      port_ = static_cast<std::uint8_t>(value ? port_ | mask : port_ & ~mask);
    return;
  }
  if (value < 0) h_.Fail("Toggle of a variable");
  if (e.k == Expr::K::Var) {
    Val& c = h_.Cell(e.var, nullptr);
    c.i = value;
    c.set = true;
    return;
  }
  const Var& v = p_.vars[static_cast<size_t>(e.var)];
  const int width = 8 * TyBytes(v.ty);
  const std::int64_t n = e.a.empty() ? e.num : h_.AssignValue(e.a[0], Ty::Byte).i % width;
  Val& c = h_.Cell(e.var, nullptr);
  if (!c.set) h_.Fail(v.name + ": a bit changed before the variable is set");
  const std::uint64_t mask = 1ull << n;
  const std::uint64_t bits = static_cast<std::uint64_t>(c.i);
  c.i = Wrap(static_cast<std::int64_t>(value ? bits | mask : bits & ~mask), v.ty);
}

void FormsModel::Address(const ExprP& e, int& var, std::int64_t& offset) {
  const Expr* at = e.get();
  offset = 0;
  if (at->k == Expr::K::Bin && at->op == Op::Add) {
    offset = h_.AssignValue(at->a[1], Ty::Word).i;
    at = at->a[0].get();
  }
  if (at->k != Expr::K::Builtin || at->text != "VarPtr") h_.Fail("an address the model does not follow");
  var = at->a[0]->var;
}

std::uint8_t FormsModel::ByteOf(int var, std::int64_t offset) {
  const Var& v = p_.vars[static_cast<size_t>(var)];
  const int size = TyBytes(v.ty);
  if (offset < 0 || offset >= size * std::max(1, v.count)) h_.Fail("a byte past " + v.name);
  const Val& c = h_.Cells(var)[static_cast<size_t>(offset / size)];
  if (!c.set) h_.Fail(v.name + " read before it is set");
  return static_cast<std::uint8_t>(Bits(c, v.ty) >> (8 * (offset % size)));
}

void FormsModel::SetByte(int var, std::int64_t offset, std::uint8_t b) {
  const Var& v = p_.vars[static_cast<size_t>(var)];
  const int size = TyBytes(v.ty);
  if (offset < 0 || offset >= size * std::max(1, v.count)) h_.Fail("a byte past " + v.name);
  Val& c = h_.Cells(var)[static_cast<size_t>(offset / size)];
  if (!c.set && size > 1) h_.Fail(v.name + ": a byte written before the variable is set");
  const int shift = 8 * static_cast<int>(offset % size);
  const std::uint64_t bits = (static_cast<std::uint64_t>(c.set ? c.i : 0) & ~(0xFFull << shift)) |
                             (static_cast<std::uint64_t>(b) << shift);
  c.i = Wrap(static_cast<std::int64_t>(bits), v.ty);
  c.set = true;
}

bool FormsModel::Builtin(const Expr& e, Ty w, Ty& own, Val& r) {
  r.set = true;
  if (e.text == "VarPtr") h_.Fail("an address's value (the model knows no addresses)");
  if (e.text == "Peek") {
    // a byte, and the two bytes at the address wherever the place is worked as an Integer
    // or a Word
    int var = -1;
    std::int64_t offset = 0;
    Address(e.a[0], var, offset);
    const bool two = w == Ty::Integer || w == Ty::Word;
    own = two ? Ty::Word : Ty::Byte;
    r.i = ByteOf(var, offset);
    if (two) r.i |= static_cast<std::int64_t>(ByteOf(var, offset + 1)) << 8;
    return true;
  }
  if (e.text == "Find8" || e.text == "Find16") {
    // the first element equal to the value's low byte (Find16: low 16 bits), counted from
    // 1; 0 when there is none
    const Var& t = p_.vars[static_cast<size_t>(e.a[1]->var)];
    const Ty kind = e.text == "Find8" ? Ty::Byte : Ty::Word;
    const std::int64_t sought = h_.AssignValue(e.a[0], kind).i;
    own = t.count > 255 ? Ty::Word : Ty::Byte;
    r.i = 0;
    for (int k = 0; k < t.count; ++k)
      if (Wrap(t.data[static_cast<size_t>(k)], kind) == sought) {
        r.i = k + 1;
        break;
      }
    return true;
  }
  return false;
}

bool FormsModel::Exec(const Stmt& s) {
  switch (s.k) {
    case Stmt::K::Do:
      for (;;) {
        try {
          h_.RunBlock(s.blocks[0]);
        } catch (const ExitSignal& x) {
          if (x.word != "Do") throw;
          return true;
        }
        h_.Tick();
        if (!s.conds.empty() && !h_.Holds(s.conds[0])) return true;
      }
    case Stmt::K::Exit: throw ExitSignal{s.word};
    case Stmt::K::Label: return true;
    case Stmt::K::Goto: throw GotoSignal{s.word};
    case Stmt::K::On: {
      // the entry's number as a Word: one at or past the number of entries goes on after
      // the statement
      const std::int64_t n = h_.AssignValue(s.value, Ty::Word).i;
      const auto entries = static_cast<std::int64_t>(s.labels.empty() ? s.procs.size() : s.labels.size());
      const std::string met = std::string(s.labels.empty() ? "On .. Sub()" : "On .. Goto") +
                              (n < entries ? " within its entries" : " past its entries");
      if (std::find(met_.begin(), met_.end(), met) == met_.end()) met_.push_back(met);
      if (!s.labels.empty()) {
        if (n < static_cast<std::int64_t>(s.labels.size())) throw GotoSignal{s.labels[static_cast<size_t>(n)]};
      } else if (n < static_cast<std::int64_t>(s.procs.size())) {
        h_.CallSub(s.procs[static_cast<size_t>(n)]);
      }
      return true;
    }
    case Stmt::K::Swap: {
      const Var& a = p_.vars[static_cast<size_t>(s.var)];
      Val& x = h_.Cell(s.var, nullptr);
      if (!x.set) h_.Fail(a.name + " swapped before it is set");
      if (s.var2 < 0) {
        // a Byte's nibbles, an Integer's or Word's bytes
        const std::uint64_t u = static_cast<std::uint64_t>(x.i);
        x.i = Wrap(static_cast<std::int64_t>(a.ty == Ty::Byte ? ((u << 4) | (u >> 4)) : ((u << 8) | ((u >> 8) & 0xFF))),
                     a.ty);
        return true;
      }
      const Var& b = p_.vars[static_cast<size_t>(s.var2)];
      Val& y = h_.Cell(s.var2, nullptr);
      if (!y.set) h_.Fail(b.name + " swapped before it is set");
      const std::int64_t xi = x.i;
      x.i = Wrap(y.i, a.ty);
      y.i = Wrap(xi, b.ty);
      return true;
    }
    case Stmt::K::SetBit: SetBit(s, 1); return true;
    case Stmt::K::ResetBit: SetBit(s, 0); return true;
    case Stmt::K::Toggle: SetBit(s, -1); return true;
    case Stmt::K::BitSet: {
      const std::int64_t v = h_.AssignValue(s.value, Ty::Byte).i;
      if (v > 1) h_.Fail("a bit set to " + std::to_string(v));
      SetBit(s, static_cast<int>(v));
      return true;
    }
    case Stmt::K::Wait: {
      // the count as a Word (a Float converted, a Long's low 16 bits): it changes nothing,
      // and a long one only takes the check's time
      const std::int64_t n = h_.AssignValue(s.value, Ty::Word).i;
      if (n > (s.word == "WaitMs" ? 20 : 2000)) h_.Fail("a wait too long for the check");
      return true;
    }
    case Stmt::K::Poke: {
      // the value's low byte, and its high byte after it where the value is a Word
      int var = -1;
      std::int64_t offset = 0;
      Address(s.index, var, offset);
      Ty w = Ty::Byte;
      Val v = h_.OwnValue(s.value, w);
      if (w == Ty::Float) {
        // converted as L = F converts it: the whole part, cut toward zero; its low byte
        const double whole = std::trunc(static_cast<double>(v.f));
        if (std::fabs(whole) >= 2147483648.0) h_.Fail("a Float beyond the Long range stored into an integer");
        v.i = static_cast<std::int64_t>(whole);
      }
      SetByte(var, offset, static_cast<std::uint8_t>(v.i));
      if (w == Ty::Word) SetByte(var, offset + 1, static_cast<std::uint8_t>(v.i >> 8));
      return true;
    }
    case Stmt::K::List: {
      const Var& a = p_.vars[static_cast<size_t>(s.var)];
      std::vector<Val>& cells = h_.Cells(s.var);
      if (a.ty == Ty::String) {
        // one text per element, or one text for every element; each cut to the length
        for (size_t k = 0; k < cells.size(); ++k) {
          if (s.args.size() > 1 && k >= s.args.size()) break;
          std::string t = h_.Text(s.args[s.args.size() == 1 ? 0 : k]);
          if (t.size() > static_cast<size_t>(a.len)) t.resize(static_cast<size_t>(a.len));
          cells[k].s = t;
          cells[k].set = true;
        }
        return true;
      }
      // one byte per value, from the array's first byte on, each value wanted as a Byte
      for (size_t k = 0; k < s.args.size(); ++k)
        SetByte(s.var, static_cast<std::int64_t>(k), static_cast<std::uint8_t>(h_.AssignValue(s.args[k], Ty::Byte).i));
      return true;
    }
    default: return false;
  }
}

}  // namespace qbc::random_programs
