// Prints the results of the benchmark programs as one table. Reads the JSON reports that Google Benchmark
// writes with --benchmark_format=json, pairs each case's "ours" with each of its peers (BenchNaming.h) and
// prints both throughputs, the ratio ours/peer, memcpy's throughput and the ratio ours/memcpy where the case
// has its physical limit, and the goal; a row short of its goal ends with the peer's reason for it (its
// label), or ours where the goal is on a measure of ours: a counter "<name>_most_<unit>" is the most that
// "<name>_<unit>" may be (what each further Zozuriror adds to a cycle, say). Repeated runs are read through
// their median.
//   zz_bench_table report.json...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchNaming.h"

namespace {

// A parsed JSON value; just what the reports need.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  const JsonValue* Member(const std::string& key) const {
    for (const auto& member : members) {
      if (member.first == key) return &member.second;
    }
    return nullptr;
  }
  std::string Text(const std::string& key) const {
    const JsonValue* value = Member(key);
    return value != nullptr && value->kind == Kind::kString ? value->text : std::string();
  }
  double Number(const std::string& key) const {
    const JsonValue* value = Member(key);
    return value != nullptr && value->kind == Kind::kNumber ? value->number : 0;
  }
  bool Flag(const std::string& key) const {
    const JsonValue* value = Member(key);
    return value != nullptr && value->kind == Kind::kBool && value->flag;
  }
};

// Recursive descent over the whole text; Parse answers false on anything malformed.
class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : fText(text) {}

  bool Parse(JsonValue& value) {
    if (!ParseValue(value, 0)) return false;
    SkipSpace();
    return fAt == fText.size();
  }

 private:
  static constexpr int kMaxDepth = 64;

  void SkipSpace() {
    while (fAt < fText.size() &&
           (fText[fAt] == ' ' || fText[fAt] == '\n' || fText[fAt] == '\r' || fText[fAt] == '\t')) {
      ++fAt;
    }
  }

  bool Take(char c) {
    SkipSpace();
    if (fAt >= fText.size() || fText[fAt] != c) return false;
    ++fAt;
    return true;
  }

  bool TakeWord(const std::string& word) {
    if (fText.compare(fAt, word.size(), word) != 0) return false;
    fAt += word.size();
    return true;
  }

  bool ParseValue(JsonValue& value, int depth) {
    if (depth > kMaxDepth) return false;
    SkipSpace();
    if (fAt >= fText.size()) return false;
    const char c = fText[fAt];
    if (c == '{') return ParseObject(value, depth);
    if (c == '[') return ParseArray(value, depth);
    if (c == '"') {
      value.kind = JsonValue::Kind::kString;
      return ParseString(value.text);
    }
    if (TakeWord("true") || TakeWord("false")) {
      value.kind = JsonValue::Kind::kBool;
      value.flag = fText[fAt - 1] == 'e' && fText[fAt - 2] == 'u';  // "true" ends in "ue"
      return true;
    }
    if (TakeWord("null")) return true;
    return ParseNumber(value);
  }

  bool ParseObject(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kObject;
    ++fAt;
    if (Take('}')) return true;
    do {
      std::string key;
      JsonValue member;
      SkipSpace();
      if (!ParseString(key) || !Take(':') || !ParseValue(member, depth + 1)) return false;
      value.members.emplace_back(std::move(key), std::move(member));
    } while (Take(','));
    return Take('}');
  }

  bool ParseArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kArray;
    ++fAt;
    if (Take(']')) return true;
    do {
      JsonValue item;
      if (!ParseValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  // A \u escape is kept as it stands: the names and messages of the reports are ASCII.
  bool ParseString(std::string& out) {
    if (fAt >= fText.size() || fText[fAt] != '"') return false;
    for (++fAt; fAt < fText.size(); ++fAt) {
      const char c = fText[fAt];
      if (c == '"') {
        ++fAt;
        return true;
      }
      if (c == '\\' && fAt + 1 < fText.size()) {
        const char escaped = fText[++fAt];
        if (escaped == 'u') out += '\\';
        out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      } else {
        out += c;
      }
    }
    return false;
  }

  bool ParseNumber(JsonValue& value) {
    const char* start = fText.c_str() + fAt;
    char* end = nullptr;
    value.number = std::strtod(start, &end);
    if (end == start) return false;
    value.kind = JsonValue::Kind::kNumber;
    fAt += static_cast<size_t>(end - start);
    return true;
  }

  const std::string& fText;
  size_t fAt = 0;
};

// One implementation's result in one case.
struct Result {
  double throughput = 0;
  bool counted = false;  // items per second rather than bytes per second
  double goal = 0;
  std::string error;
  bool fromMedian = false;
  std::string notes;  // the counters with a unit, as "name 12.3 ms, other 4.0 KiB"
  std::string label;  // why ours is short of the goal, when it is (a peer's, or ours for a goal of its own)
  bool overMost = false;  // a counter of ours is above the most it may be
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Case {
  std::string name;
  std::vector<std::string> implementations;  // in report order
  std::map<std::string, Result> results;
};

Result ReadResult(const JsonValue& run) {
  Result result;
  if (run.Flag("error_occurred")) result.error = run.Text("error_message");
  result.counted = run.Member("items_per_second") != nullptr;
  result.throughput = result.counted ? run.Number("items_per_second") : run.Number("bytes_per_second");
  result.goal = run.Number(zzbench::kGoalCounter);
  result.label = run.Text("label");
  // Counters with a unit in their name ("<name>_ms", "<name>_KiB") are shown beside the row.
  const std::pair<std::string, const char*> units[] = {{"_ms", "ms"}, {"_us", "us"}, {"_KiB", "KiB"}};
  for (const auto& member : run.members) {
    const std::string& key = member.first;
    if (member.second.kind != JsonValue::Kind::kNumber) continue;
    for (const auto& unit : units) {
      const std::string& suffix = unit.first;
      if (!EndsWith(key, suffix) || EndsWith(key, "_most" + suffix)) continue;
      const std::string name = key.substr(0, key.size() - suffix.size());
      char note[120];
      std::snprintf(note, sizeof note, "%s%s %.1f %s", result.notes.empty() ? "" : ", ", name.c_str(),
                    member.second.number, unit.second);
      result.notes += note;
      const JsonValue* most = run.Member(name + "_most" + suffix);
      if (most == nullptr || most->kind != JsonValue::Kind::kNumber) continue;
      const bool over = member.second.number > most->number;
      std::snprintf(note, sizeof note, " <= %.1f %s %s", most->number, unit.second, over ? "SHORT" : "met");
      result.notes += note;
      result.overMost = result.overMost || over;
    }
  }
  return result;
}

void AddRun(const JsonValue& run, std::vector<Case>& cases) {
  const std::string runType = run.Text("run_type");
  const bool median = runType == "aggregate" && run.Text("aggregate_name") == "median";
  if (runType == "aggregate" && !median) return;
  std::string name = run.Text("run_name");
  if (name.empty()) name = run.Text("name");
  std::string caseName;
  std::string implementation;
  if (!zzbench::SplitBenchmarkName(name, caseName, implementation)) return;
  Case* found = nullptr;
  for (Case& c : cases) {
    if (c.name == caseName) found = &c;
  }
  if (found == nullptr) {
    cases.push_back(Case{caseName, {}, {}});
    found = &cases.back();
  }
  auto existing = found->results.find(implementation);
  if (existing == found->results.end()) {
    found->implementations.push_back(implementation);
  } else if (existing->second.fromMedian && !median) {
    return;  // a median outranks the single repetitions
  }
  Result result = ReadResult(run);
  result.fromMedian = median;
  found->results[implementation] = result;
}

bool ReadReport(const char* path, std::vector<Case>& cases) {
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  JsonValue report;
  const std::string text = content.str();
  // A program none of whose benchmarks matched the filter writes nothing.
  if (file && text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  if (!file || !JsonParser(text).Parse(report)) {
    std::fprintf(stderr, "%s: not a benchmark report\n", path);
    return false;
  }
  const JsonValue* runs = report.Member("benchmarks");
  if (runs == nullptr || runs->kind != JsonValue::Kind::kArray) {
    std::fprintf(stderr, "%s: no benchmarks in the report\n", path);
    return false;
  }
  for (const JsonValue& run : runs->items) AddRun(run, cases);
  return true;
}

std::string FormatThroughput(const Result& result) {
  char text[32];
  if (result.counted && result.throughput < 1e4) {
    std::snprintf(text, sizeof text, "%.2f op/s", result.throughput);  // slow cases: processes, hand-offs
  } else if (result.counted && result.throughput < 1e6) {
    std::snprintf(text, sizeof text, "%.1f kop/s", result.throughput / 1e3);
  } else if (result.counted) {
    std::snprintf(text, sizeof text, "%.1f Mop/s", result.throughput / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.0f MiB/s", result.throughput / (1024.0 * 1024.0));
  }
  return text;
}

double Ratio(const Result& ours, const Result& theirs) {
  return theirs.throughput > 0 ? ours.throughput / theirs.throughput : 0;
}

// The column of the physical limit: memcpy's throughput and ours/memcpy, or "-" for a case without it.
std::string FormatCopyLimit(const Result& ours, const Result* limit) {
  if (limit == nullptr) return "-";
  if (!limit->error.empty()) return "error: " + limit->error;
  char text[48];
  std::snprintf(text, sizeof text, "%s %5.2f", FormatThroughput(*limit).c_str(), Ratio(ours, *limit));
  return text;
}

void PrintShortBy(bool isShort, const std::string& reason) {
  if (isShort) std::printf("   short: %s", reason.empty() ? "no reason given" : reason.c_str());
}

void PrintRow(const std::string& caseName, const std::string& peer, const Result& ours, const Result& theirs,
              const Result* limit) {
  std::printf("%-32s %-9s ", caseName.c_str(), peer.c_str());
  const std::string& error = !ours.error.empty() ? ours.error : theirs.error;
  if (!error.empty()) {
    std::printf("error: %s\n", error.c_str());
    return;
  }
  const double ratio = Ratio(ours, theirs);
  std::printf("%14s %14s %9.2f %20s", FormatThroughput(ours).c_str(), FormatThroughput(theirs).c_str(), ratio,
              FormatCopyLimit(ours, limit).c_str());
  const bool isShort = (theirs.goal > 0 && ratio < theirs.goal) || ours.overMost;
  if (theirs.goal > 0) std::printf("   >= %.2f  %s", theirs.goal, ratio < theirs.goal ? "SHORT" : "met");
  if (!ours.notes.empty()) std::printf("   (%s)", ours.notes.c_str());
  PrintShortBy(isShort, !theirs.label.empty() ? theirs.label : ours.label);
  std::printf("\n");
}

void PrintTable(const std::vector<Case>& cases) {
  std::printf("%-32s %-9s %14s %14s %9s %20s   %s\n", "case", "peer", "ours", "peer's", "ours/peer",
              "memcpy, ours/memcpy", "goal");
  for (const Case& c : cases) {
    const auto ours = c.results.find(zzbench::kOurs);
    const auto limit = c.results.find(zzbench::kCopyLimit);
    const Result* copyLimit = limit != c.results.end() ? &limit->second : nullptr;
    bool hasPeers = false;
    for (const std::string& implementation : c.implementations) {
      if (implementation == zzbench::kOurs || implementation == zzbench::kCopyLimit) continue;
      hasPeers = true;
      if (ours == c.results.end()) {
        std::printf("%-32s %-9s no result of ours\n", c.name.c_str(), implementation.c_str());
        continue;
      }
      PrintRow(c.name, implementation, ours->second, c.results.at(implementation), copyLimit);
    }
    // A case without peers reports its own throughput.
    if (!hasPeers && ours != c.results.end()) {
      std::printf("%-32s %-9s ", c.name.c_str(), "-");
      if (ours->second.error.empty()) {
        // A case that only reports its counters has no throughput.
        std::printf("%14s", ours->second.throughput > 0 ? FormatThroughput(ours->second).c_str() : "-");
        if (!ours->second.notes.empty()) std::printf("   (%s)", ours->second.notes.c_str());
        PrintShortBy(ours->second.overMost, ours->second.label);
        std::printf("\n");
      } else {
        std::printf("error: %s\n", ours->second.error.c_str());
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s report.json...\n", argv[0]);
    return 2;
  }
  std::vector<Case> cases;
  bool allRead = true;
  for (int i = 1; i < argc; ++i) allRead = ReadReport(argv[i], cases) && allRead;
  PrintTable(cases);
  return allRead ? 0 : 1;
}
