#pragma once

// The salaried income tax tables of Pakistan, one per tax year, as each Act set them: yearly
// rupees, a row taxing incomes above its first figure and up to its second with its fixed amount
// plus its rate on what lies above the first. Data only, to be checked line by line against the
// Acts; TaxYears.cpp checks every table when it compiles.
//   {above, up to, rate %, fixed}   a flat row has rate 0; `kStep` marks a fixed amount that is
//                                   not the tax at the top of the row below, on purpose

#include <array>

#include "tax/Schedule.h"

namespace tax::tables {

inline constexpr bool kStep = true;

// Finance Act 2013; unchanged by the Finance Act 2014
inline constexpr std::array<Band, 10> k2014{{
    {400'000, 750'000, 5, 0},
    {750'000, 1'400'000, 10, 17'500},
    {1'400'000, 1'500'000, 12.5, 82'500},
    {1'500'000, 1'800'000, 15, 95'000},
    {1'800'000, 2'500'000, 17.5, 140'000},
    {2'500'000, 3'000'000, 20, 262'500},
    {3'000'000, 3'500'000, 22.5, 362'500},
    {3'500'000, 4'000'000, 25, 475'000},
    {4'000'000, 7'000'000, 27.5, 600'000},
    {7'000'000, kNoLimit, 30, 1'425'000},
}};

// Finance Act 2015; unchanged by the Finance Acts 2016 and 2017
inline constexpr std::array<Band, 11> k2016{{
    {400'000, 500'000, 2, 0},
    {500'000, 750'000, 5, 2'000},
    {750'000, 1'400'000, 10, 14'500},
    {1'400'000, 1'500'000, 12.5, 79'500},
    {1'500'000, 1'800'000, 15, 92'000},
    {1'800'000, 2'500'000, 17.5, 137'000},
    {2'500'000, 3'000'000, 20, 259'500},
    {3'000'000, 3'500'000, 22.5, 359'500},
    {3'500'000, 4'000'000, 25, 472'000},
    {4'000'000, 7'000'000, 27.5, 597'000},
    {7'000'000, kNoLimit, 30, 1'422'000},
}};

// Finance Supplementary (Amendment) Act 2018: two flat rows, then a 5 % row from 0; a minimum of
// 2,000 above 800,000
inline constexpr std::array<Band, 6> k2019{{
    {400'000, 800'000, 0, 1'000, kStep},
    {800'000, 1'200'000, 0, 2'000, kStep},
    {1'200'000, 2'500'000, 5, 0, kStep},
    {2'500'000, 4'000'000, 15, 65'000},
    {4'000'000, 8'000'000, 20, 290'000},
    {8'000'000, kNoLimit, 25, 1'090'000},
}};
inline constexpr Minimum k2019Minimum{2'000, 800'000};

// Finance Act 2019; unchanged by the Finance Acts 2020 and 2021
inline constexpr std::array<Band, 11> k2020{{
    {600'000, 1'200'000, 5, 0},
    {1'200'000, 1'800'000, 10, 30'000},
    {1'800'000, 2'500'000, 15, 90'000},
    {2'500'000, 3'500'000, 17.5, 195'000},
    {3'500'000, 5'000'000, 20, 370'000},
    {5'000'000, 8'000'000, 22.5, 670'000},
    {8'000'000, 12'000'000, 25, 1'345'000},
    {12'000'000, 30'000'000, 27.5, 2'345'000},
    {30'000'000, 50'000'000, 30, 7'295'000},
    {50'000'000, 75'000'000, 32.5, 13'295'000},
    {75'000'000, kNoLimit, 35, 21'420'000},
}};

// Finance Act 2022
inline constexpr std::array<Band, 6> k2023{{
    {600'000, 1'200'000, 2.5, 0},
    {1'200'000, 2'400'000, 12.5, 15'000},
    {2'400'000, 3'600'000, 20, 165'000},
    {3'600'000, 6'000'000, 25, 405'000},
    {6'000'000, 12'000'000, 32.5, 1'005'000},
    {12'000'000, kNoLimit, 35, 2'955'000},
}};

// Finance Act 2023
inline constexpr std::array<Band, 5> k2024{{
    {600'000, 1'200'000, 2.5, 0},
    {1'200'000, 2'400'000, 12.5, 15'000},
    {2'400'000, 3'600'000, 22.5, 165'000},
    {3'600'000, 6'000'000, 27.5, 435'000},
    {6'000'000, kNoLimit, 35, 1'095'000},
}};

// Finance Act 2024; a surcharge (section 4AB) of 10 % of the tax above 10,000,000
inline constexpr std::array<Band, 5> k2025{{
    {600'000, 1'200'000, 5, 0},
    {1'200'000, 2'200'000, 15, 30'000},
    {2'200'000, 3'200'000, 25, 180'000},
    {3'200'000, 4'100'000, 30, 430'000},
    {4'100'000, kNoLimit, 35, 700'000},
}};
inline constexpr Surcharge k2025Surcharge{10, 10'000'000};

// Finance Act 2025; a surcharge of 9 % of the tax (salaried) above 10,000,000
inline constexpr std::array<Band, 5> k2026{{
    {600'000, 1'200'000, 1, 0},
    {1'200'000, 2'200'000, 11, 6'000},
    {2'200'000, 3'200'000, 23, 116'000},
    {3'200'000, 4'100'000, 30, 346'000},
    {4'100'000, kNoLimit, 35, 616'000},
}};
inline constexpr Surcharge k2026Surcharge{9, 10'000'000};

// Finance Act 2026 (Act XLIII of 2026); no surcharge on salaried individuals
inline constexpr std::array<Band, 7> k2027{{
    {600'000, 1'200'000, 1, 0},
    {1'200'000, 2'200'000, 11, 6'000},
    {2'200'000, 3'200'000, 20, 116'000},
    {3'200'000, 4'100'000, 25, 316'000},
    {4'100'000, 5'600'000, 29, 541'000},
    {5'600'000, 7'000'000, 32, 976'000},
    {7'000'000, kNoLimit, 35, 1'424'000},
}};

// Every tax year, oldest first: its label, its Act, its rows and extra steps, and the share of
// the income that salary must exceed for the salaried table to apply (Finance Act 2019: 75 %).
inline constexpr std::array<Schedule, 14> kTaxYears{{
    {"2013-14", "Finance Act 2013", k2014},
    {"2014-15", "Finance Act 2014", k2014},
    {"2015-16", "Finance Act 2015", k2016},
    {"2016-17", "Finance Act 2016", k2016},
    {"2017-18", "Finance Act 2017", k2016},
    {"2018-19", "Finance Supplementary (Amendment) Act 2018", k2019, k2019Minimum},
    {"2019-20", "Finance Act 2019", k2020, std::nullopt, std::nullopt, 75},
    {"2020-21", "Finance Act 2020", k2020, std::nullopt, std::nullopt, 75},
    {"2021-22", "Finance Act 2021", k2020, std::nullopt, std::nullopt, 75},
    {"2022-23", "Finance Act 2022", k2023, std::nullopt, std::nullopt, 75},
    {"2023-24", "Finance Act 2023", k2024, std::nullopt, std::nullopt, 75},
    {"2024-25", "Finance Act 2024", k2025, std::nullopt, k2025Surcharge, 75},
    {"2025-26", "Finance Act 2025", k2026, std::nullopt, k2026Surcharge, 75},
    {"2026-27", "Finance Act 2026 (Act XLIII of 2026)", k2027, std::nullopt, std::nullopt, 75},
}};

}  // namespace tax::tables
