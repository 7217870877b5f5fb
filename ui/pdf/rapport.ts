// The monthly finance report: key figures, the social-contribution box, the month's tables and the
// points to watch, with a numbered footer on every page.
import type { jsPDF } from "jspdf";
import type { CellInput, RowInput } from "jspdf-autotable";
import { virgule } from "../kit/format";
import { themeEntreprise } from "../kit/theme";
import { chargerPdf, finTableau, nouveauPdf, POLICE } from "./bibliotheque";
import { nomLegal, type EntreprisePdf } from "./facture";
import { couleurRvb, datePdf, montantPdf } from "./formats";

export interface DonneesRapport {
  mois: string;
  gagne: { source: string; nb: number; brut: number; frais: number; net: number }[];
  encaissements: { date: string; libelle: string; montant: number }[];
  depenses: { categorie: string; nb: number; montant: number }[];
  attendus: { titre: string; prevu: string; montant: number }[];
  attention: string[];
  urssafTaux: number | null;
  brenmoorplus: { payants: number; mensuel_net: number; nouveaux_30j: number } | null;
}

const MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long", year: "numeric" });
const AUJOURDHUI = new Intl.DateTimeFormat("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });

export function libelleMois(mois: string): string {
  const [a, m] = mois.split("-").map(Number);
  return MOIS.format(new Date(a, m - 1, 15, 12));
}

const somme = (valeurs: number[]) => Math.round(valeurs.reduce((t, v) => t + (Number(v) * 100 || 0), 0)) / 100;

interface Section {
  titre: string;
  colonnes: string[];
  lignes: CellInput[][];
  pied: string[] | null;
  premiereADroite: number;
}

export function pdfRapport(entreprise: EntreprisePdf, donnees: DonneesRapport): jsPDF {
  const { doc, tableau } = nouveauPdf();
  const accent = couleurRvb(themeEntreprise(entreprise).accent || "#38B6FF");
  const mois = libelleMois(donnees.mois);
  const gagne = somme(donnees.gagne.map((g) => g.net));
  const arrive = somme(donnees.encaissements.map((e) => e.montant));
  const depense = somme(donnees.depenses.map((d) => d.montant));
  const attendu = somme(donnees.attendus.map((a) => a.montant));
  const police = (taille: number, couleur: [number, number, number], gras = false) => {
    doc.setFont(POLICE, gras ? "bold" : "normal");
    doc.setFontSize(taille);
    doc.setTextColor(...couleur);
  };

  doc.setFillColor(...accent);
  doc.rect(0, 0, 210, 4, "F");
  police(20, [20, 20, 20], true);
  doc.text(`Compta de ${mois}`, 16, 20);
  police(10, [110, 110, 110]);
  doc.text(
    [nomLegal(entreprise), entreprise.siret ? `SIRET ${entreprise.siret}` : null, `rapport fabriqué le ${AUJOURDHUI.format(new Date())}`]
      .filter(Boolean)
      .join(" · "),
    16,
    27,
  );

  const tuiles: [string, number][] = [
    ["Gagné ce mois", gagne],
    ["Arrivé sur le compte", arrive],
    ["Dépenses", depense],
    ["Encore à recevoir", attendu],
  ];
  tuiles.forEach(([label, valeur], i) => {
    const x = 16 + 45 * i;
    doc.setFillColor(246, 246, 246);
    doc.roundedRect(x, 33, 42, 22, 2, 2, "F");
    police(8, [110, 110, 110]);
    doc.text(label, x + 4, 40);
    police(13, [20, 20, 20], true);
    doc.text(montantPdf(valeur), x + 4, 49);
  });

  const avecTaux = donnees.urssafTaux !== null && donnees.urssafTaux !== undefined;
  doc.setDrawColor(...accent);
  doc.setLineWidth(0.6);
  doc.roundedRect(16, 64, 178, avecTaux ? 27 : 21, 2, 2, "S");
  doc.setLineWidth(0.2);
  police(11, [20, 20, 20], true);
  doc.text(`URSSAF : chiffre d'affaires à déclarer pour ${mois} = ${montantPdf(arrive)}`, 20, 72);
  police(8.5, [90, 90, 90]);
  doc.text(
    doc.splitTextToSize(
      "Micro-entreprise : on déclare ce qui est arrivé sur le compte pendant le mois " +
        "(encaissements), pas les ventes. À confirmer avec ton comptable.",
      168,
    ),
    20,
    77.5,
  );
  if (avecTaux) {
    const taux = donnees.urssafTaux as number;
    police(8.5, [20, 20, 20], true);
    doc.text(`Cotisations estimées (${virgule(taux)} %) : ${montantPdf(Math.round(arrive * taux) / 100)}`, 20, 87);
  }
  let y = 64 + (avecTaux ? 35 : 29);

  const sections: Section[] = [
    {
      titre: "Recettes du mois (par date de vente)",
      colonnes: ["Source", "Ventes", "Payé", "TVA + commission", "Net gagné"],
      lignes: donnees.gagne.map((g) => [g.source, String(g.nb), montantPdf(g.brut), montantPdf(g.frais), montantPdf(g.net)]),
      pied: [
        "Total",
        String(donnees.gagne.reduce((t, g) => t + g.nb, 0)),
        montantPdf(somme(donnees.gagne.map((g) => g.brut))),
        montantPdf(somme(donnees.gagne.map((g) => g.frais))),
        montantPdf(gagne),
      ],
      premiereADroite: 1,
    },
    {
      titre: "Dépenses par poste",
      colonnes: ["Poste", "Lignes", "Montant TTC"],
      lignes: donnees.depenses.map((d) => [d.categorie, String(d.nb), montantPdf(d.montant)]),
      pied: ["Total", String(donnees.depenses.reduce((t, d) => t + d.nb, 0)), montantPdf(depense)],
      premiereADroite: 1,
    },
    {
      titre: "Mouvements sur le compte (ce qui est arrivé)",
      colonnes: ["Date", "Quoi", "Montant"],
      lignes: donnees.encaissements.map((e) => [datePdf(e.date), e.libelle, montantPdf(e.montant)]),
      pied: ["Total", "", montantPdf(arrive)],
      premiereADroite: 2,
    },
    {
      titre: "Versements encore attendus",
      colonnes: ["Quoi", "Prévu vers le", "Montant estimé"],
      lignes: donnees.attendus.map((a) => [a.titre, a.prevu, montantPdf(a.montant)]),
      pied: ["Total", "", montantPdf(attendu)],
      premiereADroite: 2,
    },
  ];
  if (donnees.brenmoorplus) {
    sections.push({
      titre: "Abonnés Brenmoor+ (au jour du rapport)",
      colonnes: ["", "Valeur"],
      lignes: [
        ["Abonnés payants", String(donnees.brenmoorplus.payants)],
        ["Rapportent chaque mois (net)", montantPdf(donnees.brenmoorplus.mensuel_net)],
        ["Nouveaux sur 30 jours", String(donnees.brenmoorplus.nouveaux_30j)],
      ],
      pied: null,
      premiereADroite: 1,
    });
  }

  const nouvellePageSiBas = () => {
    if (y > 250) {
      doc.addPage();
      y = 18;
    }
  };

  for (const s of sections) {
    nouvellePageSiBas();
    police(11, [20, 20, 20], true);
    doc.text(s.titre, 16, y);
    const vide = s.lignes.length === 0;
    const alignement = (i: number) => (i >= s.premiereADroite ? ("right" as const) : ("left" as const));
    const alignements = Object.fromEntries(s.colonnes.map((_, i) => [i, { halign: alignement(i) }]));
    const corps: RowInput[] = vide
      ? [[{ content: "Rien ce mois-ci", colSpan: s.colonnes.length, styles: { textColor: [140, 140, 140], halign: "left" } }]]
      : s.lignes;
    tableau(doc, {
      startY: y + 3,
      margin: { left: 16, right: 16, top: 18, bottom: 16 },
      theme: "grid",
      head: [s.colonnes.map((c, i) => ({ content: c, styles: { halign: alignement(i) } }))],
      body: corps,
      foot: vide || !s.pied ? undefined : [s.pied.map((c, i) => ({ content: String(c), styles: { halign: alignement(i) } }))],
      showFoot: "lastPage",
      styles: { font: POLICE, fontSize: 9, cellPadding: 2.4, textColor: [30, 30, 30], lineColor: [232, 232, 232] },
      headStyles: { fillColor: [244, 244, 244], textColor: [80, 80, 80], fontStyle: "bold" },
      footStyles: { fillColor: [255, 255, 255], textColor: [20, 20, 20], fontStyle: "bold" },
      columnStyles: alignements,
    });
    y = finTableau(doc) + 9;
  }

  if (donnees.attention.length) {
    nouvellePageSiBas();
    police(11, [20, 20, 20], true);
    doc.text("Points d'attention", 16, y);
    y += 6;
    police(9.5, [60, 60, 60]);
    for (const phrase of donnees.attention) {
      const lignes = doc.splitTextToSize(`• ${phrase}`, 176) as string[];
      if (y + lignes.length * 4.6 > 282) {
        doc.addPage();
        y = 18;
      }
      doc.text(lignes, 16, y, { lineHeightFactor: 1.2 });
      y += lignes.length * 4.6 + 1;
    }
  }

  const pages = doc.getNumberOfPages();
  for (let i = 1; i <= pages; i++) {
    doc.setPage(i);
    police(8, [150, 150, 150]);
    doc.text(`${nomLegal(entreprise)} · compta de ${mois} · page ${i}/${pages}`, 105, 290, { align: "center" });
  }
  return doc;
}

export async function pdfRapportPret(entreprise: EntreprisePdf, donnees: DonneesRapport): Promise<jsPDF> {
  await chargerPdf();
  return pdfRapport(entreprise, donnees);
}
