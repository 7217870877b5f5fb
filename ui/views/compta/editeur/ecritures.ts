// The editor's writes: saving a document, moving it to a status, cashing an invoice with its stock
// exits, the online payment link and deleting. Each failure throws the service's message.
import { appelRpc } from "../../../donnees/rpc";
import { inserer, invalider, modifier, noterJournal, supprimer } from "../../../donnees/ecritures";
import { texteErreur } from "../../../donnees/fichiers";
import { lireLignes } from "../../../donnees/useLignes";
import { formaterEuros, jourIso, lireNombre } from "../../../kit/format";
import { resteFacture, totauxDoc, type DocumentVente } from "../../../ventes/documents";
import { refusSiren } from "../../../ventes/identifiantsEntreprise";
import { appelConnexions } from "../../connexions/donnees";
import { erreurLignes, lignesPropres } from "./cycle";

export interface Firme {
  id: string;
  tva_applicable?: unknown;
}

const CREATION: Record<string, string> = { devis: "a créé le devis", avoir: "a créé l'avoir", facture: "a créé la facture" };

/** Saves the working copy (with `extra` over it) and gives the saved row. */
export async function enregistrerDocument(firme: Firme, copie: DocumentVente, extra: Partial<DocumentVente> = {}): Promise<DocumentVente> {
  const erreur = erreurLignes(copie.lignes) ?? (copie.type === "devis" ? null : refusSiren(copie.client_siren));
  if (erreur) throw new Error(erreur);
  const lignes = lignesPropres(copie.lignes);
  const t = totauxDoc({ type: copie.type, lignes, remise: copie.remise }, Boolean(firme.tva_applicable));
  const ligne: Record<string, unknown> = {
    ...copie,
    ...extra,
    remise: lireNombre(copie.remise),
    total_ht: t.ht,
    total_tva: t.tva,
    total_ttc: t.ttc,
    lignes,
  };
  for (const cle of ["created_at", "cree_par", "lien_paiement", "lien_paiement_id", "modele_id", "modele_jour", "id"]) delete ligne[cle];
  if (copie.id) {
    const patch = { ...ligne };
    for (const cle of ["numero", "type", "entreprise_id"]) delete patch[cle];
    await modifier("factures", copie.id, patch);
    return { ...copie, ...ligne } as DocumentVente;
  }
  const cree = await inserer<DocumentVente>("factures", { ...ligne, entreprise_id: firme.id });
  noterJournal(firme.id, CREATION[cree.type] ?? CREATION.facture, `${cree.numero} · ${cree.client_nom}`);
  return cree;
}

/** Takes the products of a paid invoice out of stock: once per line, however often it is asked. */
export async function sortirStockFacture(entrepriseId: string, facture: { id?: string }): Promise<void> {
  if (!facture.id) return;
  await appelRpc("sortir_stock_facture", { e: entrepriseId, f: facture.id });
  invalider("produits");
  invalider("mouvements_stock");
}

/** Marks an invoice paid on a day, from anywhere (the bank too), and takes its products out of stock. */
export async function encaisserFacture(entrepriseId: string, facture: DocumentVente, jour: string): Promise<void> {
  await modifier("factures", facture.id, { statut: "payee", payee_le: jour });
  noterJournal(entrepriseId, "a encaissé", `${facture.numero} · ${formaterEuros(lireNombre(facture.total_ttc))}`);
  await sortirStockFacture(entrepriseId, facture);
}

export interface Changement {
  document: DocumentVente;
  message: string;
  /** Set when the invoice is paid but its stock exits failed: asking again completes them. */
  erreurStock: string | null;
}

/** Saves the copy with its new status and says what happened; a credit note that covers what its
 * invoice still owes cancels that invoice. */
export async function changerStatutDocument(firme: Firme, copie: DocumentVente, statut: string): Promise<Changement> {
  const patch: Partial<DocumentVente> = statut === "payee" ? { statut, payee_le: jourIso() } : { statut };
  const sauve = await enregistrerDocument(firme, copie, patch);
  const document = { ...copie, ...patch, id: sauve.id, numero: sauve.numero };
  if (statut === "payee") {
    noterJournal(firme.id, "a encaissé", `${document.numero} · ${formaterEuros(lireNombre(sauve.total_ttc))}`);
    if (document.type === "facture") {
      try {
        await sortirStockFacture(firme.id, document);
      } catch (e) {
        return { document, message: "", erreurStock: texteErreur(e) };
      }
    }
  }
  if (document.type === "avoir" && statut === "envoyee") {
    // the invoice and its credit notes as they stand now, whoever issued one meanwhile
    const famille = document.liee_a
      ? await lireLignes<DocumentVente>("factures", firme.id, {
          filtre: (q) => q.or(`id.eq.${document.liee_a},liee_a.eq.${document.liee_a}`),
        })
      : [];
    const facture = famille.find((d) => d.id === document.liee_a);
    if (facture && facture.statut !== "payee" && facture.statut !== "annulee") {
      const avecCelui = [...famille.filter((d) => d.id !== sauve.id), { ...sauve, statut: "envoyee" }];
      if (resteFacture(facture, avecCelui) <= 0.005) {
        try {
          await modifier("factures", facture.id, { statut: "annulee" });
        } catch (e) {
          return {
            document,
            message: `Avoir émis, mais la facture ${facture.numero} n'a pas été annulée : ${texteErreur(e)}`,
            erreurStock: null,
          };
        }
        return { document, message: `Avoir émis : la facture ${facture.numero} est annulée`, erreurStock: null };
      }
    }
    return { document, message: "Avoir émis", erreurStock: null };
  }
  return { document, message: "", erreurStock: null };
}

/** The online payment link of a saved invoice, made (and stored on the invoice) by the service. */
export async function creerLienPaiement(entrepriseId: string, factureId: string): Promise<string> {
  let data: { url?: unknown } | null;
  try {
    data = await appelConnexions<{ url?: unknown } | null>({ action: "lien_paiement", entreprise: entrepriseId, facture: factureId });
  } catch (e) {
    const texte = (e as Error).message;
    throw new Error(
      texte.includes("Action inconnue") ? "Le paiement en ligne arrive bientôt (le serveur n'est pas encore à jour)." : texte,
    );
  }
  if (typeof data?.url !== "string" || data.url === "") throw new Error("Stripe n'a pas renvoyé de lien.");
  invalider("factures");
  return data.url;
}

/** Deletes a saved document (a quote, an invoice, a credit note). */
export const retirerDocument = (id: string | undefined) => supprimer("factures", id);
