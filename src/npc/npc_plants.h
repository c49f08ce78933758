#pragma once
// The plants that emerge from their spawn point and hide again: they keep the
// spawn point and resize one edge instead of moving.

void plantUpward(int A);   // types 8, 74, 93, 256
void plantDownward(int A); // types 51, 257
void plantSideways(int A); // type 52
void plantSpitting(int A); // type 245
void plantLeaping(int A);  // type 270
