/*
 * Turns the words of a command line into a Command: what to do, the options of a run, the files to
 * read, or an error in words. The raw arguments are walked first, to catch empty values, options
 * given twice and --keep-column; CLI11 parses what is left; only then are values checked against
 * one another and tax years, the schedule file and the delimiter looked up. That order matters,
 * since a request for help or for the version returns before any year is looked up or file read.
 * Refusals are built by UsageError and returned, not printed. TaxYearList and HelpText likewise
 * return their text, both drawing on the table of tax years.
 */
#include "batch/CommandLine.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <utility>

#include <string_view>

#include "batch/Columns.h"
#include "batch/XlsxReader.h"
#include "explain/ExplainText.h"
#include "schedule/ScheduleFile.h"
#include "tax/Schedule.h"
#include "tax/TaxYears.h"

namespace batch {
namespace {

// A delimiter by name or as itself: one character that cannot be part of an amount or a quote.
std::optional<char> DelimiterNamed(std::string_view name) {
  // The second spelling is two characters, a backslash and a "t", as a shell passes on a quoted
  // \t. A real tab is one character and goes through the checks below.
  if (name == "tab" || name == "\\t") return '\t';
  // Refuses the empty name as well as longer ones, so name[0] below exists.
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  // Letters count because an exponent or a word may hold them, and the line ends because they
  // separate rows. A comma is left out of the list although grouped amounts can hold it: it is an
  // ordinary separator of CSV. So ";" and "|" pass, "5" and "e" do not.
  const bool amountOrQuote = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z') || c == '.' || c == '+' || c == '-' ||
                             c == '"' || c == '\r' || c == '\n' || c == ' ';
  // The cast is needed where char is signed: such a byte would be negative there and the
  // comparison would never hold. A single byte from 0x80 up is no whole UTF-8 character; one typed
  // in UTF-8 has several bytes and has failed the length check already.
  if (amountOrQuote || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return c;
}

// Starts from a new Command, so nothing parsed before the error, such as files or options, reaches
// the caller with it.
Command UsageError(std::string error) {
  Command command;
  command.action = Command::Action::kUsageError;
  command.error = std::move(error);
  return command;
}

}  // namespace

// Expects the program's name as the first of `arguments`; the walks below skip it or drop it.
// CLI11's parse errors are caught here and come back as a command like the other refusals. The
// first fault found is the one reported, so moving a check changes which message a user with two
// faults sees.
Command ParseCommandLine(const std::vector<std::string>& arguments) {
  Command command;
  CLI::App app("nvcalc-batch", "nvcalc-batch");
  // Without this CLI11 keeps a help flag of its own, whose names would clash with the "-h,--help"
  // added below.
  app.set_help_flag();  // the help is HelpText, printed by the caller
  // Makes CLI11 throw ExtrasError for arguments it cannot place, which the first handler below
  // turns into words.
  app.allow_extras(false);
  bool help = false, version = false, list = false, exact = false;
  // Optional, so that an option left out differs from one given: the checks after the parse ask
  // whether each was given at all, not what it holds.
  std::optional<std::string> taxYear, delimiter, sheet, output, solveFor, compareYear, scheduleFile,
      printSchedule;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_flag("--list-tax-years", list);
  app.add_flag("--exact", exact);
  // This flag and --locale are written straight into the command, while the others go through
  // locals and are applied after the checks.
  app.add_flag("--explain", command.options.explain);
  app.add_flag("--locale", command.locale);
  app.add_option("--tax-year", taxYear);
  app.add_option("--delimiter", delimiter);
  app.add_option("--sheet", sheet);
  app.add_option("-o,--output", output);
  app.add_option("--solve-for", solveFor);
  app.add_option("--compare-tax-year", compareYear);
  app.add_option("--schedule", scheduleFile);
  app.add_option("--print-schedule", printSchedule);
  // Has no dashes in its name, so it collects the positional arguments, wherever they stand among
  // the options.
  app.add_option("files", command.files);

  // The words of a value missing after its option, by the option's name.
  static constexpr std::pair<std::string_view, std::string_view> kNeeds[] = {
      {"--tax-year", "--tax-year needs a tax year such as 2025-26"},
      {"--delimiter", "--delimiter needs a character"},
      {"--sheet", "--sheet needs the name of a worksheet"},
      {"--output", "-o, --output needs a file name ('-' for standard output)"},
      {"--solve-for", "--solve-for needs the figure to find: MonthlySalary"},
      {"--compare-tax-year", "--compare-tax-year needs a tax year such as 2024-25"},
      {"--schedule",
       "--schedule needs a schedule file (--print-schedule writes one to start from)"},
      {"--print-schedule", "--print-schedule needs a tax year such as 2025-26"},
      {"--keep-column", "--keep-column needs the name of a column"},
  };
  // "--sheet=" gives an empty value, where CLI11 would take the next argument for it
  for (const std::string& argument : arguments) {
    // What follows "--" is a file name even if it looks like an option, so "--sheet=" is not
    // refused there.
    if (argument == "--") break;
    // The length test matches the option with its "=" and nothing more: "--sheet=" has 8
    // characters against the 7 of "--sheet", while "--sheet=Pay" is longer and goes on to the
    // parser.
    for (const auto& [option, needs] : kNeeds)
      if (argument.size() == option.size() + 1 && argument.starts_with(option) &&
          argument.back() == '=')
        return UsageError(std::string(needs));
  }
  // an option of one value given twice would leave one of them unused
  for (const auto& [option, needs] : kNeeds) {
    const std::string_view shortName = option == "--output" ? "-o" : "";
    int given = 0;
    // Starts after the program's name and stops at "--". Both ways of giving a value count, and so
    // does the short name of --output: "-o a.csv --output=b.csv" makes two. The "=" is looked for
    // right after the option's name, so a longer option that merely begins the same is not
    // counted.
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
      const std::string_view argument = arguments[i];
      if (argument == option || argument == shortName ||
          (argument.starts_with(option) && argument.size() > option.size() &&
           argument[option.size()] == '='))
        ++given;
    }
    // --keep-column stands in kNeeds for the check of empty values above, but it may be repeated,
    // so it is exempt here.
    if (given > 1 && option != "--keep-column")
      return UsageError(fmt::format("{} is given twice: give it once", option));
  }
  // --keep-column may be given again and again, one name each time: taken out here, so that no
  // file name after it is ever taken for a second name
  std::vector<std::string> kept;
  // Everything but --keep-column and its names, in the order given and still with the program's
  // name in front.
  std::vector<std::string> rest;
  constexpr std::string_view kKeep = "--keep-column";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The "--" is passed on along with what follows it, because CLI11 needs it too, to take those
    // arguments as files.
    if (argument == "--") {
      rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
      break;
    }
    if (argument == kKeep) {
      // Must come before ++i below, which would otherwise read past the last argument.
      if (i + 1 == arguments.size()) return UsageError("--keep-column needs the name of a column");
      // The next argument is the name, and stepping over it keeps it from being read again as a
      // file or an option.
      kept.push_back(arguments[++i]);
    } else if (argument.starts_with(std::string(kKeep) + "=")) {
      // Skips the option and its "=": in "--keep-column=Basic Salary" the name starts at index 14.
      // An empty name here was refused by the first walk.
      kept.push_back(argument.substr(kKeep.size() + 1));
    } else {
      rest.push_back(argument);
    }
  }
  // CLI11's parse of a vector takes the arguments last first, so they are turned round; in the
  // order given they would be read backwards.
  std::vector<std::string> reversed(rest.rbegin(), rest.rend());
  // Reversed, the program's name is at the end. Left in, it would be taken for a file to read. The
  // test covers an empty `arguments`.
  if (!reversed.empty()) reversed.pop_back();  // the program's name
  try {
    // Fills the variables bound above, so none of them means anything before this call.
    app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    // An argument with a dash is reported ahead of any other leftover, since a mistyped option is
    // the likelier cause and may have left its value behind as well.
    for (const std::string& extra : app.remaining())
      if (extra.starts_with("-")) return UsageError("unknown option " + extra);
    // CLI11 throws this error only where something is left over, so there is a first one.
    return UsageError("unexpected argument " + app.remaining().front());
  } catch (const CLI::ParseError& error) {
    const std::string_view what = error.what();
    // CLI11's message names the option at fault, which picks the words for it. The two leading
    // dashes keep the names apart: "--schedule" is not found inside "--print-schedule", nor
    // "--tax-year" inside "--compare-tax-year". A new option whose whole name begins another one's
    // would have to stand after it in kNeeds.
    for (const auto& [option, needs] : kNeeds)
      if (what.find(option) != std::string_view::npos) return UsageError(std::string(needs));
    // An error about anything else, such as a flag given a value it cannot take, is passed on in
    // CLI11's own words.
    return UsageError(std::string(what));
  }
  // what lists years or writes a schedule reads no payroll: an option for one would do nothing
  const bool forARun = taxYear || delimiter || sheet || output || solveFor || compareYear ||
                       scheduleFile || exact || command.options.explain || command.locale ||
                       !kept.empty() || !command.files.empty();
  // Help and version win over any such conflict: "--help --list-tax-years pay.csv" still shows the
  // help. Without them, "--list-tax-years pay.csv" is refused because a file was given, and so are
  // the list and --print-schedule together, in which case the message names the list.
  if (!help && !version && (list || printSchedule) && (forARun || (list && printSchedule)))
    return UsageError(fmt::format("{} reads no payroll: give it without the options of a run",
                                  list ? "--list-tax-years" : "--print-schedule"));
  // Where several are asked for, the first in this chain decides. Where none is, action keeps the
  // value a new Command has.
  if (help)
    command.action = Command::Action::kHelp;
  else if (version)
    command.action = Command::Action::kVersion;
  else if (list)
    command.action = Command::Action::kListTaxYears;
  else if (printSchedule) {
    // The prefix on the error tells this year from those of --tax-year and --compare-tax-year,
    // which go through the same lookup.
    const tax::TaxYearLookup year = tax::FindTaxYear(*printSchedule);
    if (!year.schedule) return UsageError("--print-schedule: " + year.error);
    command.action = Command::Action::kPrintSchedule;
    command.printed = year.schedule;
  }
  // From here on the command is a run. The other actions need none of the options below, so a
  // schedule file named beside --help is never opened.
  if (command.action != Command::Action::kRun) return command;

  if (scheduleFile) {
    // Asked before the file is read, so the conflict is reported whatever the file holds. It also
    // ensures that the --tax-year step further down cannot replace the file's schedule.
    if (taxYear)
      return UsageError("--schedule and --tax-year each give the schedule: give one of them");
    schedule::ScheduleRead read = schedule::ReadScheduleFile(*scheduleFile);
    if (!read.schedule) {
      Command refused = UsageError("--schedule: " + read.error);
      refused.inFile = true;  // a fault of the file's, which the help does not mend
      return refused;
    }
    // The command takes over the schedule, because `read` ends with this block.
    command.fileSchedule = std::move(read.schedule);
    // The address is taken after the move, from the command's own copy. The options only point at
    // it, so fileSchedule has to be kept for as long as they are used.
    command.options.schedule = &command.fileSchedule->View();
    // Set wherever the user names the schedule of the run, here and under --tax-year, to tell that
    // from a run left to the default year.
    command.options.yearChosen = true;
  }

  // Has to come before the --locale step at the end, which looks at this value.
  if (exact) command.options.output = FigureForm::kExact;
  command.options.keptColumns = std::move(kept);
  if (taxYear) {
    const tax::TaxYearLookup year = tax::FindTaxYear(*taxYear);
    if (!year.schedule) return UsageError(year.error);
    command.options.schedule = year.schedule;
    command.options.yearChosen = true;
  }
  // Leaves yearChosen alone: this names the year to compare with and says nothing about which one
  // computes the rows themselves.
  if (compareYear) {
    const tax::TaxYearLookup year = tax::FindTaxYear(*compareYear);
    if (!year.schedule) return UsageError("--compare-tax-year: " + year.error);
    command.options.compareWith = year.schedule;
  }
  if (delimiter) {
    // An empty result is refused at once; kept, it could not be told from no delimiter being
    // chosen. "--delimiter ab" fails by its length and "--delimiter 5" because a digit may belong
    // to an amount.
    command.options.delimiter = DelimiterNamed(*delimiter);
    if (!command.options.delimiter)
      return UsageError("--delimiter takes one character such as ';' or ',', or 'tab'; not '" +
                        *delimiter + "'");
  }
  if (sheet) {
    // The message is taken from kNeeds by position: entry 2 is that of --sheet and entry 3, used
    // below, that of --output. Inserting or reordering entries before them means changing these
    // numbers.
    if (sheet->empty()) return UsageError(std::string(kNeeds[2].second));  // --sheet ""
    command.options.sheet = *sheet;
  }
  if (output) {
    if (output->empty()) return UsageError(std::string(kNeeds[3].second));
    command.output = *output;
  }
  if (solveFor) {
    // Compared as header cells are, so "monthly_salary" and "Monthly Salary" are accepted too. Any
    // other figure is refused, which is why a plain flag in the options is enough.
    if (NormalizedName(*solveFor) != NormalizedName(ColumnName(tax::Figure::MonthlySalary)))
      return UsageError("--solve-for finds MonthlySalary, not '" + *solveFor + "'");
    command.options.solveSalary = true;
  }
  if (command.locale) {
    command.options.windowInput = true;
    // --locale changes how amounts are read in any case, but how figures are written only where
    // --exact has not settled it: "--locale --exact" reads grouped amounts and still writes exact
    // figures.
    if (command.options.output == FigureForm::kMachine)
      command.options.output = FigureForm::kWindow;
  }
  // "-" stands for standard input. It is added only now because the check for options of a run
  // takes any entry in files as a file the user gave.
  if (command.files.empty()) command.files.push_back("-");
  return command;
}

// One line for each year, the last one ended by a line feed too, so the text can be written out as
// it is.
std::string TaxYearList() {
  std::string list;
  const std::span<const tax::Schedule> years = tax::TaxYears();
  // Walked from the back to put the newest year first. HelpText also relies on the table running
  // from oldest to newest when it takes its two ends as the range of years.
  for (auto year = years.rbegin(); year != years.rend(); ++year)
    list += explain::YearSummary(*year) + "\n";
  return list;
}

// Only the three years in the opening lines are filled in. The samples further down are fixed
// text, so a change to the default year, the columns or the rounding has to be carried into them
// by hand. They hold worked cases: Amina's monthly tax change is -4166.66, the difference of the
// written 34666.67 and 38833.33, where a twelfth of -50000 would round to -4166.67.
std::string HelpText() {
  // The raw string needs its "help" delimiter because the text itself holds a closing parenthesis
  // followed by a quote, as in "Monthly Salary (PKR)", which would end a plain one. It is also a
  // format string, so a literal brace added to it must be doubled.
  static constexpr std::string_view kHelp = R"help(Usage: nvcalc-batch [OPTION]... [FILE]...
Computes the Pakistan salary income tax of a tax year ({} unless --tax-year names another,
{} to {}) for every row of payroll files, CSV, .xlsx workbooks or
OpenDocument spreadsheets (.ods), with exactly the figures of the NV-ITCalculator window, and
writes the rows out again with the figures appended, as CSV or, with -o FILE.xlsx, as a
workbook. With no FILE, or where FILE is -, reads standard input.

The first line of each file is its header; in a workbook, the first row with a value of the
worksheet --sheet names, or else of the first worksheet that has a header (the run says which). The inputs are found by column name, whatever the
letter case, spaces, "_", "-" and "/": by field name (MonthlySalary, Eid, Performance, Leave,
OverTime, Other, Gratuity) or by the window's caption ("Monthly Salary", "Eid/Christmas
Bonus", "Performance Bonus", "Leave Encashment", "Overtime", "Other", "Gratuity"). A header
that names no input, or one input twice, is refused, and so is one with a column that looks like
an input but names none ("Monthly Salary (PKR)", "Eid Bonus", "Overtime Pay", "Gratuty"),
whose amounts would otherwise be left out: rename it, or pass it through with --keep-column. A
missing input column or an empty cell counts 0. Every other column passes through unchanged, in
place. The columns TotalTaxable, AnnualTax, MonthlyTax, AnnualIncome, NetMonthlySalary, Error
and TaxYear (the year that computed the row) are appended; where no year is chosen, standard
error says so.

Cells are separated by ',', ';' or tabs, whichever the header line has most of, and the output
is separated the same way. A file in UTF-16 with a byte order mark ("Unicode text") is read
and written out in UTF-8; any other file is read byte for byte, and an input cell that is not
UTF-8 is refused. Every later file must have the same header as the first.

Options:
  --locale         read amounts with the grouping and decimal characters of the locale
                   (LC_NUMERIC, LC_MONETARY, LANG), grouping only between groups of three
                   digits, and write the figures exactly as the window shows them, in the
                   locale's character set
  --tax-year YEAR  compute with the tables of the tax year YEAR: 2025-26, 2025-2026, TY2026
                   or 2026 (a tax year is named by the year it ends in; FY2025-26 and
                   FY26 name the fiscal year that is tax year 2025-26). A TaxYear input
                   column ("Tax year" and the like) gives each row its own year; an empty
                   cell there takes the year of --tax-year and says so ("2025-26 (the run's
                   year: the cell was empty)"), and without --tax-year fails its row
  --list-tax-years show the tax years held, newest first, each with its Act, and exit
  --solve-for MonthlySalary
                   find each row's monthly salary from the figure it wants, in one target
                   column: TargetNetMonthlySalary ("Target net monthly salary"; it includes
                   a twelfth of the yearly extras, as the window's does), TargetAnnualTax
                   or TargetNetAnnualIncome: the smallest salary to the paisa whose figure,
                   as the window shows it, is at least that, with the row's extras and
                   year. It goes into
                   the MonthlySalary column (added before the figures where there is none),
                   the figures are that salary's, and a Note column after Error says where
                   higher salaries take home less again (past the surcharge's threshold). In
                   a workbook the salary is a number to the paisa
  --compare-tax-year YEAR
                   compute every row by YEAR too and append, after Error and TaxYear
                   (then always written), "AnnualTax YEAR", "MonthlyTax YEAR" and
                   "NetMonthlySalary YEAR" (YEAR's figures, YEAR as the title writes it) and
                   "AnnualTax change (2026-27 minus YEAR)" and the like (the row's year
                   before "minus", TaxYear where each row has its own): the row's figure as
                   written minus YEAR's as written, so that subtracting the two cells gives
                   it to the paisa (with --exact, and in a workbook, whose cells hold the
                   doubles, their exact difference rounded once). A row that fails in either
                   year is an error row. The total annual tax of both years and its change
                   go to standard error, the direction said in words
  --schedule FILE  compute by the schedule in FILE, a TOML file (a Finance Bill, a proposal)
                   that --print-schedule starts: its rows are checked as the shipped years'
                   are, and a fault is refused with its line and column. Every row says
                   "schedule from file: " and the file's label in its TaxYear column
  --print-schedule YEAR
                   write the shipped tax year YEAR as a schedule file to standard output
                   and exit; read back with --schedule, it computes the same figures
  --exact          write each figure as the shortest decimal that reads back to the same double
  --explain        append a Working column: how the annual tax was worked out
  --keep-column NAME
                   pass the column NAME through as an ordinary column, though it looks like
                   an input; give it once for each such column
  --delimiter C    cells are separated by C (',', ';', '|', 'tab', ...), not by what the header
                   line suggests
  --sheet NAME     read the worksheet NAME of a workbook, not the first with a header
  -o, --output FILE
                   write to FILE, which is replaced only once the whole run has succeeded;
                   '-' is standard output (the default); a FILE whose name ends in .xlsx is
                   written as a workbook
  -h, --help       show this help and exit
  --version        show the version and exit

Without --locale, amounts are read in machine form (an optional sign, digits with at least one
before or after the "." decimal, an optional exponent with digits, no grouping), or with
decimal commas and "." grouping ("150.000,50", as spreadsheets export in much of Europe) where
the file decides it: a cell that reads only that way. The separator decides nothing. A cell that
reads both ways as different amounts ("150.000": 150 or 150,000; "1,000": 1 or 1,000) is read
only once the file has decided, and fails its row where nothing does; a cell written the other
way fails its row. Lakh and crore grouping ("1,50,000", "1,00,00,000") is read wherever ","
is no decimal character, with or without --locale: no other grouping writes it. The figures are
written rounded as the window shows them, with "." decimal, no grouping and "-" for negatives.

In a workbook, an input cell that holds a number is read as the double the file stores, and
one that holds text as an amount written out as above; a boolean, an error value, a date or a
formula without its result is refused. Every other cell passes through with its type: text
stays text (a CNIC or an NTN keeps its leading zeros), numbers stay numbers. Written to CSV,
a text cell that starts with "=", "+", "-", "@", a tab or a carriage return gets an apostrophe
before it, so that a spreadsheet program opening the CSV shows it as text and never runs it as a
formula. The figures are written as numbers holding the exact doubles, each in the number
format that shows it as the window does. A damaged workbook, a legacy .xls or an encrypted
one, a missing worksheet, or parts that unpack to more than 100 times the file's size (at
least 64 MiB) are refused.

A row that cannot be read (a stray quote, a missing cell, an amount that is not one), or whose
figures overflow, keeps its place with empty figures and the reason in its Error column; the
same reason goes to standard error with the line number. Reading goes on with the next line.
Exit status: 0 if every row was computed, 1 if some row was not, 2 for a usage error, an input
that cannot be read or is refused, or output that cannot be written; after status 2, a FILE
given with -o is left as it was.

Each option by example:
  nvcalc-batch --locale pay.csv            amounts as the locale writes them: "150,000.50"
  nvcalc-batch --exact pay.csv             figures to the last bit: 20416.710416666665
  nvcalc-batch --explain pay.csv           a Working column with each row's working
  nvcalc-batch --delimiter ';' pay.csv     cells separated by ';', whatever the header says
  nvcalc-batch --sheet Pay pay.xlsx        the worksheet "Pay" of a workbook
  nvcalc-batch -o pay-tax.xlsx pay.csv     a workbook, put in place only once all went well
  nvcalc-batch --tax-year 2025-26 pay.csv  the tables of 2025-26, each row saying so
  nvcalc-batch --list-tax-years            the years held, newest first
  nvcalc-batch --solve-for MonthlySalary wanted.csv
                                           each row's salary from the net it wants
  nvcalc-batch --keep-column "Basic Salary" pay.csv
                                           a column passed through, not read as an input
  nvcalc-batch --print-schedule 2026-27 > bill.toml
                                           last year's table, to change as the budget does
  nvcalc-batch --schedule bill.toml --compare-tax-year 2026-27 pay.csv
                                           a proposal's figures beside the year's
  nvcalc-batch --tax-year 2026-27 --compare-tax-year 2025-26 pay.csv
                                           both years' figures of each row, and the change

Example:
  $ cat payroll.csv
  Id,Name,MonthlySalary,Eid
  7,Amina,150000,100000
  8,Bilal,30000,
  $ nvcalc-batch payroll.csv
  Id,Name,MonthlySalary,Eid,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error,TaxYear
  7,Amina,150000,100000,1900000,157500.00,13125.00,1742500.00,145208.33,,2013-14
  8,Bilal,30000,,360000,0.00,0.00,360000.00,30000.00,,2013-14
  nvcalc-batch: Tax year: 2013-14, the year when none is chosen; see --tax-year.
  $ nvcalc-batch --sheet "March 2014" payroll.xlsx -o payroll-tax.xlsx
  $ cat wanted.csv
  Id,TargetNetMonthlySalary
  1,609916.66
  2,100000
  $ nvcalc-batch --tax-year 2025-26 --solve-for MonthlySalary wanted.csv
  Id,TargetNetMonthlySalary,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error,TaxYear,Note
  1,609916.66,833333.32,10000000,2680999.94,223416.66,7318999.90,609916.66,,2025-26,every salary from 833333.34 to 865843.41 a month takes home less
  2,100000,100561.80,1206742,6741.58,561.80,1200000.02,100000.00,,2025-26,
  $ nvcalc-batch --tax-year 2025-26 payroll.csv
  Id,Name,MonthlySalary,Eid,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error,TaxYear
  7,Amina,150000,100000,1900000,83000.00,6916.67,1817000.00,151416.67,,2025-26
  8,Bilal,30000,,360000,0.00,0.00,360000.00,30000.00,,2025-26
  $ cat budget.csv
  Id,Name,MonthlySalary
  7,Amina,300000
  8,Bilal,1000000
  $ nvcalc-batch --tax-year 2026-27 --compare-tax-year 2025-26 budget.csv
  Id,Name,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error,TaxYear,AnnualTax 2025-26,MonthlyTax 2025-26,NetMonthlySalary 2025-26,AnnualTax change (2026-27 minus 2025-26),MonthlyTax change (2026-27 minus 2025-26),NetMonthlySalary change (2026-27 minus 2025-26)
  7,Amina,300000,3600000,416000.00,34666.67,3184000.00,265333.33,,2026-27,466000.00,38833.33,261166.67,-50000.00,-4166.66,4166.66
  8,Bilal,1000000,12000000,3174000.00,264500.00,8826000.00,735500.00,,2026-27,3685290.00,307107.50,692892.50,-511290.00,-42607.50,42607.50
  nvcalc-batch: 2026-27 against 2025-26, 2 rows computed: annual tax 3590000.00 against 4151290.00, a change (2026-27 minus 2025-26) of -561290.00: 561290.00 less in 2026-27
)help";
  // The arguments fill the "{}" in order: the default year, then the oldest and the newest held.
  // fmt::runtime puts the check of the format string off until the call, so a placeholder without
  // an argument would compile and throw when the help is asked for.
  return fmt::format(fmt::runtime(kHelp), tax::SalarySchedule().taxYear,
                     tax::TaxYears().front().taxYear, tax::TaxYears().back().taxYear);
}

}  // namespace batch
