/*
 * Holds the two fixed sets of phrases that tell a reader which control to use, one naming
 * command-line options and the other page controls, so a message can be worded for either
 * front-end by passing a different set.
 */
#include "batch/Messages.h"

namespace batch {

const ControlWords kCommandWords{
    .locale = "See --locale.",
    .delimiter = "See --delimiter.",
    .sheet = "see --sheet",
    .csvOutput = "write CSV instead (-o with a name ending in .csv, or standard output)",
    .keepColumn = "--keep-column {}",
    .taxYear = "see --tax-year"};

// No "{}" stands in this keepColumn, unlike the command's, so the column's name does not appear in
// it.
const ControlWords kPageWords{
    .locale = "Choose \"As the calculator shows them\" under \"Figures in the file\".",
    .delimiter = "Choose it under \"Separator\".",
    .sheet = "the page reads the first worksheet with a header: make the payroll that one",
    .csvOutput = "save the payroll as CSV and compute that file, whose figures come as CSV",
    .keepColumn = "name it under \"Ordinary columns\"",
    .taxYear = "choose it under \"Tax year\""};

}  // namespace batch
