// What the e-invoicing page derives from the firm, its contacts and its invoices: the five steps of
// the checklist, the share of recent invoices that are complete and the days to the next deadline.
import { LIEN_PLATEFORMES_AGREEES } from "../../parametres";
import { refusSiren, refusSiret, sirenValable } from "../../ventes/identifiantsEntreprise";
import { numeroTva, sirenDe } from "../../ventes/textesXml";

export const DATE_EMISSION_PME = "2027-09-01";
export const LIMITE_PLATEFORME = 120;

export interface FirmePreparation {
  siret?: unknown;
  adresse?: unknown;
  tva_applicable?: unknown;
  tva_numero?: unknown;
}

export interface ContactPreparation {
  type?: unknown;
  societe?: unknown;
  siren?: unknown;
}

export interface FacturePreparation {
  type?: unknown;
  statut?: unknown;
  client_siren?: unknown;
  categorie_operation?: unknown;
}

export interface Etape {
  fait: boolean;
  titre: string;
  detail: string;
  lien?: string;
}

const rempli = (x: unknown) => String(x ?? "").trim() !== "";

export function clientsProfessionnels(contacts: ContactPreparation[]): { total: number; avecSiren: number } {
  const pros = contacts.filter((c) => c.type === "client" && rempli(c.societe));
  return { total: pros.length, avecSiren: pros.filter((c) => sirenValable(c.siren)).length };
}

export function facturesRecentes(factures: FacturePreparation[]): { recentes: number; completes: number } {
  const recentes = factures.filter((f) => f.type === "facture" && f.statut !== "brouillon" && f.statut !== "annulee").slice(0, 50);
  return {
    recentes: recentes.length,
    completes: recentes.filter((f) => sirenValable(f.client_siren) && rempli(f.categorie_operation)).length,
  };
}

export function etapesPreparation(firme: FirmePreparation, contacts: ContactPreparation[], plateforme: string): Etape[] {
  const siren = sirenDe(firme.siret);
  const adresse = String(firme.adresse ?? "");
  const franchise = !firme.tva_applicable;
  const pros = clientsProfessionnels(contacts);
  return [
    {
      fait: sirenValable(siren),
      titre: "Ton SIREN",
      detail: sirenValable(siren)
        ? `SIREN ${siren}`
        : rempli(firme.siret)
          ? `${refusSiret(firme.siret) ?? refusSiren(siren)} Corrige-le dans Réglages › Entreprise.`
          : "À renseigner dans Réglages › Entreprise (le SIRET suffit).",
    },
    {
      fait: /(?<!\w)\d{5}(?!\w)/.test(adresse),
      titre: "Ton adresse complète",
      detail: /(?<!\w)\d{5}(?!\w)/.test(adresse)
        ? adresse
            .split(/\r?\n/)
            .map((l) => l.trim())
            .filter(Boolean)
            .join(", ")
        : "Rue, code postal et ville.",
    },
    {
      fait: franchise || numeroTva(firme.tva_numero) !== null,
      titre: "Ton numéro de TVA",
      detail: franchise
        ? "Non concerné : TVA non applicable (art. 293 B du CGI)."
        : (numeroTva(firme.tva_numero) ??
          (rempli(firme.tva_numero)
            ? `« ${String(firme.tva_numero).trim()} » n'est pas un numéro de TVA valide : écris le code du pays puis le ` +
              `numéro, par exemple FR12345678901 (Réglages › Entreprise).`
            : "Ton numéro de TVA intracommunautaire.")),
    },
    {
      fait: pros.total > 0 && pros.avecSiren === pros.total,
      titre: "Le SIREN de tes clients professionnels",
      detail:
        pros.total === 0
          ? "Aucun client professionnel enregistré pour l'instant."
          : `${pros.avecSiren} sur ${pros.total} ${pros.total === 1 ? "client" : "clients"} avec une société ont leur SIREN.`,
    },
    {
      fait: rempli(plateforme),
      titre: rempli(plateforme) ? "Ta plateforme agréée" : "Choisir une plateforme agréée",
      detail: rempli(plateforme)
        ? plateforme
        : "Obligatoire pour recevoir tes factures fournisseurs depuis le 1er septembre 2026, puis " +
          "pour émettre les tiennes. Vestrio n'en est pas une : choisis-la dans la liste officielle, " +
          "puis note-la dans « Tes réglages ».",
      lien: LIEN_PLATEFORMES_AGREEES,
    },
  ];
}

/** Days from `aujourdhui` (YYYY-MM-DD, local) to the deadline, rounded up; null once it has come. */
export function joursAvant(aujourdhui: string, echeance = DATE_EMISSION_PME): number | null {
  const jour = (t: string) => Date.UTC(Number(t.slice(0, 4)), Number(t.slice(5, 7)) - 1, Number(t.slice(8, 10)));
  const ecart = jour(echeance) - jour(aujourdhui);
  return ecart > 0 ? Math.ceil(ecart / 86_400_000) : null;
}

/** The platform name as it is saved: trimmed, at most 120 characters. */
export function plateformeNettoyee(texte: string): string {
  return Array.from(texte.trim()).slice(0, LIMITE_PLATEFORME).join("").trim();
}
