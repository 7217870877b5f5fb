// The label of a payroll month, as the time page and the expense reports' export write it.

const MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });

/** "Mars 2026": the month and year with a capital first letter. */
export function libelleMoisPaie(mois: string): string {
  const [a, m] = mois.split("-").map(Number);
  const texte = MOIS.format(new Date(a, m - 1, 15, 12));
  return texte.charAt(0).toUpperCase() + texte.slice(1);
}
