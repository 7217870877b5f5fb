// The month's payroll elements as an A4 landscape PDF for the accountant.
import type { jsPDF } from "jspdf";
import { chargerPdf, finTableau, nouveauPdf, POLICE } from "../../../pdf/bibliotheque";
import { montantPdf } from "../../../pdf/formats";
import { nomAbsence, nomCourtAbsence } from "./contrat";
import type { LignePaie, PeriodeHeures } from "./paie";
import { texteHeures, texteJours, texteMinutes } from "./textes";
import { libelleMoisPaie } from "../../partages/temps/textes";
import { midiDuJour } from "../../../kit/format";

type Rvb = [number, number, number];

const JOUR_LONG = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long", year: "numeric" });
const AUJOURDHUI = new Intl.DateTimeFormat("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

/** "1er mars 2026", "23 février 2026". */
export function jourCourtPaie(jour: string): string {
  const texte = JOUR_LONG.format(midiDuJour(jour));
  return jour.endsWith("-01") ? texte.replace(/^1 /, "1er ") : texte;
}

const ouTiret = (minutes: number) => (Math.round(minutes) ? texteMinutes(minutes) : "—");
const euros = (montant: number) => montantPdf(montant).replace(/[\u00a0\u202f]/g, " ");

export async function pdfPaie(
  entreprise: string,
  mois: string,
  lignes: readonly LignePaie[],
  periode: PeriodeHeures | null,
): Promise<jsPDF> {
  await chargerPdf();
  const { doc, tableau } = nouveauPdf("a4", "landscape");
  const police = (taille: number, couleur: Rvb, gras = false) => {
    doc.setFont(POLICE, gras ? "bold" : "normal");
    doc.setFontSize(taille);
    doc.setTextColor(...couleur);
  };
  police(18, [20, 20, 20], true);
  doc.text(`Éléments de paie · ${libelleMoisPaie(mois)}`, 14, 18);
  police(10, [100, 100, 100]);
  doc.text(`${entreprise} · préparé le ${AUJOURDHUI.format(new Date())} avec Vestrio`, 14, 25);
  doc.text(
    "Vestrio ne calcule pas la paie : ces éléments sont à vérifier et à reporter par le cabinet comptable sur les bulletins.",
    14,
    31,
  );
  if (periode) {
    doc.text(
      `Heures : semaines du lundi ${jourCourtPaie(periode.de)} au dimanche ${jourCourtPaie(periode.a)} (une semaine ` +
        `à cheval compte dans le mois où elle finit). Absences : du 1er au dernier jour du mois.`,
      14,
      37,
    );
  }
  const aDroite = { halign: "right" as const };
  tableau(doc, {
    startY: 43,
    margin: { left: 14, right: 14 },
    head: [
      [
        "Salarié",
        "Contrat",
        "Travaillées",
        "Normales",
        "Sup. +25 %",
        "Sup. +50 %",
        "Compl. +10 %",
        "Compl. +25 %",
        "Congés payés",
        "Autres absences",
        "Primes",
      ],
    ],
    body: lignes.map((l) => [
      l.nom,
      `${texteHeures(l.contrat.heures_semaine)} h`,
      ouTiret(l.travail),
      ouTiret(l.normales),
      ouTiret(l.hs25),
      ouTiret(l.hs50),
      ouTiret(l.hc10),
      ouTiret(l.hc25),
      l.cp ? texteJours(l.cp) : "—",
      l.absences
        .filter((a) => a.type !== "cp")
        .map((a) => `${nomCourtAbsence(a.type)} ${String(a.jours).replace(".", ",")}`)
        .join(", ") || "—",
      l.totalPrimes ? euros(l.totalPrimes) : "—",
    ]),
    styles: { font: POLICE, fontSize: 9, cellPadding: 2.2 },
    headStyles: { fillColor: [24, 24, 27], textColor: [255, 255, 255], fontStyle: "bold" },
    columnStyles: { 2: aDroite, 3: aDroite, 4: aDroite, 5: aDroite, 6: aDroite, 7: aDroite, 8: aDroite, 10: aDroite },
  });
  const detailles = lignes.filter((l) => l.absences.length || l.primes.length);
  if (detailles.length) {
    let y = finTableau(doc) + 8;
    police(11, [20, 20, 20], true);
    doc.text("Détail", 14, y);
    y += 6;
    police(9, [20, 20, 20]);
    for (const l of detailles) {
      const morceaux = [
        ...l.absences.map((a) => `${nomAbsence(a.type)} : ${a.detail} (${texteJours(a.jours)})`),
        ...l.primes.map((p) => `${p.libelle} : ${euros(Number(p.montant) || 0)}`),
      ];
      const rangs: string[] = doc.splitTextToSize(`${l.nom} — ${morceaux.join(" · ")}`, 268);
      if (y + rangs.length * 4.5 > 195) {
        doc.addPage();
        y = 18;
      }
      doc.text(rangs, 14, y, { lineHeightFactor: 4.5 / (9 * 0.3528) });
      y += rangs.length * 4.5 + 2;
    }
  }
  police(8, [120, 120, 120]);
  doc.text(
    "Majorations légales par défaut (sans accord) : +25 % de la 36e à la 43e heure, +50 % " +
      "au-delà ; temps partiel : +10 % dans le 1/10e du contrat, +25 % au-delà (Code du travail, " +
      "L3121-36 et suivants).",
    14,
    203,
  );
  return doc;
}
