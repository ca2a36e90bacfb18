#ifndef SHIPOPT_SHIP_SERVICE_YEAR_H_
#define SHIPOPT_SHIP_SERVICE_YEAR_H_

namespace shipopt::detail {

// A design's year in service, with the figures of [operation], [economics] and [regulation]:
//   sea days          t_s = R / (24 V)                 R the round trip (nm), V the speed (kn)
//   daily sea fuel    q = sfoc_main · load · P · 24 / 10⁶ + q_aux  (t/day), P the power (kW)
//   cargo per trip    C = DWT − q (t_s + t_r) − k_s √DWT          t_r the reserve days
//   port days         t_p = 2 C / handling rate + port days
//   round trips       N = operating days / (t_s + t_p)
//   annual fuel       F = N (q t_s + q_aux t_p),  CO₂ = c_f F
//   capital charge    CRF · building cost,  CRF = i (1+i)ⁿ / ((1+i)ⁿ − 1)
//   running cost      k_r DWT^0.3
//   voyage cost       N (margin (q t_s + q_aux t_p) fuel price + k_p DWT^0.8)
//   freight rate      (capital + running + voyage) / (N C), per t of cargo
//   EEDI              c_f (sfoc_main 0.75 P + sfoc_aux P_AE) / (DWT · V 0.75^(1/3)),
//                     P_AE = 0.025 P + 250 from 10 000 kW, 0.05 P below; required
//                     961.79 DWT^−0.477 (1 − X) of the phase
//   CII               c_f 10⁶ F / (DWT N R); required 4745 min(DWT, 279 000)^−0.622 (1 − Z/100)
// DWT is the deadweight the owner asks for: the weight balance holds the design's to it.
// Indices in g/(t·nm), costs a year in the data's currency.
template <class T>
struct ServiceYearOf {
  T power;         // kW
  T dailySeaFuel;  // t/day
  T seaDays;       // a round trip
  T portDays;      // a round trip
  T cargo;         // t a round trip
  T roundTrips;    // a year
  T annualCargo;   // t
  T annualFuel;    // t
  T annualCarbon;  // t CO₂
  T capitalCharge;
  T runningCost;
  T voyageCost;
  T freightRate;  // per t of cargo
  T attainedEedi;
  T requiredEedi;  // of the reported phase
  T attainedCii;
  T requiredCii;
};

// The CII rating, 'A' … 'E', of an attained index against the required one.
char ciiRating(double attained, double required);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_SERVICE_YEAR_H_
