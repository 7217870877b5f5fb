// Writes of the received invoices page: filing a file, changing a status, the settings, saving a
// copy of the stored file and deleting an invoice.
import {
  appelRpc,
  base,
  cheminStockage,
  commandesNatives,
  deposerFichier,
  estDoublon,
  inserer,
  invalider,
  modifier,
  noterJournal,
  retirerFichier,
  supprimer,
  telechargerFichier,
  texteErreur,
  valeurDe,
} from "../../donnees";
import { base64DOctets, extensionDe } from "../../donnees/fichiers";
import { jourIso } from "../../kit";
import { lireFactureRecue } from "../../ventes/lectureFactureRecue";
import type { ReglagesRecues } from "./recues";
import { ajouterJours, normaliserFournisseur } from "../partages/recues";
import type { FactureRecue, StatutRecue } from "../../donnees/lignes";

/** What filing needs of the page: the invoices already there, the supplier contacts, the settings. */
export interface DonneesPage {
  factures: FactureRecue[];
  fournisseurs: { id: string; nom: string; societe?: string | null }[];
  reglages: ReglagesRecues;
}

export const EXTENSIONS_RECUES = ["pdf", "xml", "png", "jpg", "jpeg", "heic", "webp"];
const TYPES_PAR_EXTENSION: Record<string, string> = { pdf: "application/pdf", xml: "application/xml" };

/** Whether the service refused a row because its unique key is taken (the refusal's error is its cause). */
export const message = texteErreur;

const nomContact = (c: { nom: string; societe?: string | null }) => c.societe || c.nom;

/** A known supplier whose name has a word of more than 3 letters in the file's name. */
function fournisseurDuNom(nomFichier: string, page: DonneesPage): string {
  const base = normaliserFournisseur(nomFichier.replace(/\.[^.]*$/, ""));
  const mots = new Set(base.split(" "));
  const noms = [...new Set([...page.fournisseurs.map(nomContact), ...page.factures.map((f) => f.fournisseur_nom)].filter(Boolean))];
  return (
    noms.find((n) =>
      normaliserFournisseur(n)
        .split(" ")
        .some((m) => m.length > 3 && mots.has(m)),
    ) ?? ""
  );
}

export async function deposerFactureRecue(entrepriseId: string, nom: string, fichier: Blob, page: DonneesPage): Promise<FactureRecue> {
  const octets = new Uint8Array(await fichier.arrayBuffer());
  const d = await lireFactureRecue(nom, octets, fichier.type);
  const extension = extensionDe(nom, "bin");
  const type = TYPES_PAR_EXTENSION[extension] ?? fichier.type;
  const chemin = await deposerFichier(cheminStockage(entrepriseId, "recues", extension), new Blob([octets], { type }));

  const fournisseurNom = d.fournisseur_nom || fournisseurDuNom(nom, page);
  // The earlier invoice of the supplier: by SIREN when the file gives one, else by name, so that a
  // scan without data finds the SIREN and IBAN of the supplier's earlier invoices.
  const normalise = normaliserFournisseur(fournisseurNom);
  const memeFournisseur = (f: FactureRecue) =>
    d.fournisseur_siren ? f.fournisseur_siren === d.fournisseur_siren : normaliserFournisseur(f.fournisseur_nom) === normalise;
  const precedente = d.fournisseur_siren || normalise ? page.factures.find((f) => f.statut !== "refusee" && memeFournisseur(f)) : undefined;
  const contact = normalise ? page.fournisseurs.find((c) => normaliserFournisseur(nomContact(c)) === normalise) : undefined;
  const dateFacture = d.date_facture ?? jourIso();
  const delai = page.reglages.delai_defaut || 30;
  const repris = (champ: "fournisseur_siren" | "fournisseur_tva" | "iban") => (d.lu_auto ? d[champ] : (precedente?.[champ] ?? ""));
  try {
    const ligne = await inserer<FactureRecue>("factures_recues", {
      entreprise_id: entrepriseId,
      type_document: d.type_document,
      fournisseur_siret: d.fournisseur_siret,
      numero: d.numero,
      devise: d.devise,
      montant_ht: d.montant_ht,
      tva: d.tva,
      montant_ttc: d.montant_ttc,
      bic: d.bic,
      format: d.format,
      profil: d.profil,
      lu_auto: d.lu_auto,
      fournisseur_nom: fournisseurNom,
      fournisseur_siren: repris("fournisseur_siren"),
      fournisseur_tva: repris("fournisseur_tva"),
      iban: repris("iban"),
      fournisseur_id: contact?.id ?? precedente?.fournisseur_id ?? null,
      date_facture: dateFacture,
      echeance: d.echeance ?? ajouterJours(dateFacture, delai),
      categorie: precedente?.categorie || page.reglages.categorie_defaut || "Autre",
      source: "depot",
      fichier: chemin,
      fichier_nom: nom.slice(0, 200),
      donnees: { lignes: d.lignes, xml_nom: d.xml_nom },
    });
    noterJournal(entrepriseId, "a déposé la facture reçue", `${ligne.numero ? `${ligne.numero} · ` : ""}${fournisseurNom || nom}`);
    return ligne;
  } catch (e) {
    await retirerFichier(chemin).catch(() => undefined);
    if (estDoublon(e)) throw new Error(`${nom} : cette facture (${d.numero}) est déjà dans la boîte.`);
    throw e;
  }
}

export interface OptionsStatut {
  motif?: string;
  cat?: string | null;
  paye_le?: string | null;
}

export async function changerStatutRecue(facture: Pick<FactureRecue, "id">, s: StatutRecue, options: OptionsStatut = {}): Promise<void> {
  await appelRpc("changer_statut_recue", {
    f: facture.id,
    s,
    motif: options.motif ?? "",
    cat: options.cat ?? null,
    paye_le: options.paye_le ?? null,
  });
  invalider("factures_recues");
  invalider("depenses");
}

export async function enregistrerReglages(entrepriseId: string, r: Omit<ReglagesRecues, "statut">, delaiSaisi: number): Promise<void> {
  const delai = Math.max(0, Math.round(delaiSaisi)) || 30;
  valeurDe(
    await base.from("recues_reglages").upsert(
      {
        entreprise_id: entrepriseId,
        plateforme: r.plateforme.trim(),
        identifiant: r.identifiant.trim(),
        categorie_defaut: r.categorie_defaut,
        delai_defaut: delai,
        note: r.note,
      },
      { onConflict: "entreprise_id" },
    ),
    "reglages",
  );
  invalider("recues_reglages");
}

/** Saves the stored file where the user chooses; null when the dialog was cancelled. */
export async function enregistrerCopie(facture: FactureRecue): Promise<string | null> {
  if (!facture.fichier) throw new Error("Fichier introuvable.");
  const fichier = await telechargerFichier(facture.fichier).catch(() => {
    throw new Error("Fichier introuvable.");
  });
  const chemin = await commandesNatives.systeme.enregistrer({ defaultPath: facture.fichier_nom || facture.fichier.split("/").pop() });
  if (!chemin) return null;
  await commandesNatives.ecrireFichier(chemin, base64DOctets(new Uint8Array(await fichier.arrayBuffer())));
  return chemin;
}

export async function supprimerRecue(facture: FactureRecue): Promise<void> {
  await supprimer("factures_recues", facture.id);
  if (facture.fichier) await retirerFichier(facture.fichier).catch(() => undefined);
}

/** Saves the changes of a received invoice's sheet. */
export const enregistrerRecue = (id: string, patch: Partial<FactureRecue>) => modifier("factures_recues", id, patch);
