// Our copy of the mileage scale checked against itself: each band meets the next at its bound (save
// the published figures' own small steps, pinned here), the scale grows with the distance and with
// the horsepower, horsepower outside 3..7 takes the nearest band, an electric car gets +20 %, and the
// trips of a year add up to the scale of the year's total distance.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario } from "./base-essai.mjs";

async function lire(sql) {
  const [r] = await scenario([{ qui: "proprietaire", sql }]);
  assert.ok(!r.erreur, r.erreur);
  return r.lignes;
}
const bareme = (d, cv, elec = false) => `public.frais_bareme(${d}, ${cv}, ${elec})::float8`;
const PUISSANCES = [3, 4, 5, 6, 7];

test("the allowance at and just past each band bound", async () => {
  // horsepower, distance, allowance in euros
  const cas = [
    [3, 1, 0.529],
    [3, 5000, 2645],
    [3, 5001, 2645.316],
    [3, 20000, 7385],
    [3, 20001, 7400.37],
    [4, 5000, 3030],
    [4, 5001, 3030.34],
    [4, 20000, 8130],
    [4, 20001, 8140.407],
    [5, 100, 63.6],
    [5, 5000, 3180],
    [5, 5001, 3180.357],
    [5, 20000, 8535],
    [5, 20001, 8540.427],
    [6, 5000, 3325],
    [6, 5001, 3327.374],
    [6, 20000, 8937],
    [6, 20001, 8940.447],
    [7, 5000, 3485],
    [7, 5001, 3485.394],
    [7, 20000, 9395],
    [7, 20001, 9400.47],
  ];
  const lignes = await lire(`select ${cas.map(([cv, d], i) => `${bareme(d, cv)} as c${i}`).join(", ")}`);
  assert.deepEqual(
    cas.map((_, i) => Math.round(lignes[0][`c${i}`] * 1000) / 1000),
    cas.map(([, , m]) => m),
  );
});

test("each band meets the next at its bound, but for the published figures' own steps", async () => {
  // The step at 5,000 and 20,000 km, in euros: the formula above the bound, minus the one below, at
  // the bound. The published scale rounds its figures, hence these few euros.
  const attendus = { 3: [0, 15], 4: [0, 10], 5: [0, 5], 6: [2, 3], 7: [0, 5] };
  const marche = (cv, borne) => `(${bareme(borne + 1, cv)} - ${bareme(borne, cv)}
    - (${bareme(borne + 2, cv)} - ${bareme(borne + 1, cv)}))`;
  const lignes = await lire(`select ${PUISSANCES.map((cv) => `${marche(cv, 5000)} as b${cv}, ${marche(cv, 20000)} as h${cv}`).join(", ")}`);
  const r = lignes[0];
  assert.deepEqual(
    Object.fromEntries(PUISSANCES.map((cv) => [cv, [r[`b${cv}`], r[`h${cv}`]].map((x) => Math.round(x * 1000) / 1000 + 0)])),
    attendus,
  );
});

test("the allowance grows with the distance and with the horsepower", async () => {
  const distances = [1, 2500, 4999, 5000, 5001, 12000, 19999, 20000, 20001, 35000];
  const lignes = await lire(`select d, ${PUISSANCES.map((cv) => `${bareme("d", cv)} as cv${cv}`).join(", ")}
    from unnest(array[${distances.join(", ")}]::numeric[]) d order by d`);
  for (const cv of PUISSANCES) {
    const suite = lignes.map((l) => l[`cv${cv}`]);
    assert.ok(
      suite.every((m, i) => i === 0 || m > suite[i - 1]),
      `${cv} CV: ${suite}`,
    );
  }
  for (const l of lignes) {
    const rang = PUISSANCES.map((cv) => l[`cv${cv}`]);
    assert.ok(
      rang.every((m, i) => i === 0 || m > rang[i - 1]),
      `${l.d} km: ${rang}`,
    );
  }
});

test("horsepower below 3 or above 7 takes the nearest band, an unknown one the 5 CV band; an electric car gets +20 %", async () => {
  const cas = [
    [1, 3],
    [2, 3],
    [3, 3],
    ["null", 5],
    [7, 7],
    [8, 7],
    [11, 7],
  ];
  const egalites = cas.map(([cv, bande], i) => `${bareme(12000, cv)} = ${bareme(12000, bande)} as p${i}`);
  const rapports = PUISSANCES.flatMap((cv) =>
    [100, 7000, 25000].map((d) => `round((${bareme(d, cv, true)} / ${bareme(d, cv)})::numeric, 9)::float8 as e${cv}_${d}`),
  );
  const [r] = await lire(`select ${egalites.join(", ")},
    ${rapports.join(", ")}`);
  assert.deepEqual(
    cas.map((_, i) => r[`p${i}`]),
    cas.map(() => true),
  );
  assert.deepEqual(
    Object.values(r).filter((v) => typeof v === "number"),
    Array(15).fill(1.2),
  );
});

test("a year of trips adds up to the scale of its total distance, to the cent of each trip", async () => {
  const trajets = [4200, 900, 6400, 8600, 150, 2300];
  for (const [cv, elec] of [
    [3, false],
    [6, false],
    [7, true],
  ]) {
    const lignes = await lire(`with recursive t (i, cumul, total) as (
        select 0, 0::numeric, 0::numeric
        union all
        select t.i + 1, t.cumul + d.distance,
               t.total + (public.frais_calcul_km(t.cumul, d.distance, ${cv}, ${elec}) ->> 'montant')::numeric
        from t join unnest(array[${trajets.join(", ")}]::numeric[]) with ordinality d (distance, rang) on d.rang = t.i + 1
      )
      select total::float8 as total, round(public.frais_bareme(cumul, ${cv}, ${elec}), 2)::float8 as annee
      from t order by i desc limit 1`);
    const { total, annee } = lignes[0];
    assert.ok(
      Math.abs(total - annee) <= 0.005 * trajets.length + 1e-9,
      `${cv} CV${elec ? " électrique" : ""}: ${total} € against ${annee} €`,
    );
  }
});
