#pragma once

// The demo's data contributors, run in the order of the table in DemoInstallation.cpp.
// Each fills the tables of one family of files.

#include "demo/DemoInstallation.h"

namespace kumba::demo {

void fillEntities(DemoContext& context);
void fillJournal(DemoContext& context);
void fillRunChecks(DemoContext& context);
// Revenue accounts, sheets, postings and deductions, and the court's revenue code file.
void fillRevenue(DemoContext& context);
// Budget units, programmatic classification, budget and plan, expense lines, creditors and
// commitments; the court's chart of accounts with its ancestor codes.
void fillExecution(DemoContext& context);
// Budget laws and decrees with their changes, plan targets, the budget's expense lines and
// revenue forecast, and the fiscal targets file.
void fillPlanning(DemoContext& context);
// The court's resource links and the expense items, the creditors' registration data, the
// liquidations with their documents, and the payments.
void fillLiquidations(DemoContext& context);
// Cash and bank accounts and their movements, transfers, extra-budget payments and
// receipts, fixed assets.
void fillTreasury(DemoContext& context);
// Revenue budget and its changes, expense allocation changes, liquidations and payments,
// journal lines with a debit and a credit.
void fillAccounting(DemoContext& context);
// The court's link catalogue files, the suite's link names and links without a court
// code, and the court chart's detail and function texts.
void fillParameters(DemoContext& context);
// What the revenue parameter windows still have to do on the demo: an entity without its
// default organ/unit (the deduction left without a court code is the revenue data's).
void fillRevenueParameters(DemoContext& context);
// The faults of the data above corrected as the error log asks: the clean demo (every
// installation but one laid out with `problems`).
void correctFaults(DemoContext& context);

}  // namespace kumba::demo
