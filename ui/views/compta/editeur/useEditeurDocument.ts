// The state of the document editor: the working copy and its read-only lock, the customers and
// products it offers, what follows from the copy (totals, linked documents, what is left to cash, stock
// exits still missing), the dialogs it opens over itself, and its actions: saving, status changes, the
// exports, the signature request, the online payment link, the documents that follow and deleting.
import { useMemo, useState } from "react";
import { commandesNatives } from "../../../donnees/commandesNatives";
import type { Contact } from "../../../donnees/lignes";
import { useLignes } from "../../../donnees/useLignes";
import type { Relance } from "../../../donnees";
import { confirmer } from "../../../kit/confirmer";
import { useContexte } from "../../../kit/contexte";
import { toast } from "../../../kit/toast";
import { agirAvecToast, useAction } from "../../../kit/useAction";
import { enregistrerCii, enregistrerFacturX } from "../../../pdf/exportFacture";
import type { EntreprisePdf } from "../../../pdf/facture";
import { construirePdfDocument, enregistrerPdfDocument } from "../../../pdf/pdfDocument";
import {
  avoirsDe,
  resteFacture,
  statutEffectif,
  STATUTS_DOC,
  totauxDoc,
  type DocumentVente,
  type StatutDoc,
  type TypeDoc,
} from "../../../ventes/documents";
import { verifierFactureElectronique } from "../../../ventes/factureElectronique";
import { useCatalogue } from "../../partages/produits";
import type { ReglagesFinances } from "../reglages";
import { useFamilleDocument } from "./famille";
import { champsClient, clesSortieStock, valeursAvoir, valeursDuplicata, valeursFacturation } from "./cycle";
import {
  changerStatutDocument,
  creerLienPaiement,
  enregistrerDocument,
  retirerDocument,
  sortirStockFacture,
  type Changement,
} from "./ecritures";

export interface ProprietesEditeur {
  f: DocumentVente;
  reglages: ReglagesFinances;
  stripe: boolean;
  /** Opens the mail form at once. */
  relancer?: boolean;
  recurrente?: boolean;
  onFermer: () => void;
  /** Opens a new unsaved document of the type in the values (an invoice by default) with those values. */
  onDupliquer: (valeurs: Record<string, unknown>) => void;
  onModele: (document: DocumentVente, recurrence: string | null) => void;
}

const CII_ENREGISTRE = "XML de la facture enregistré";

const QUESTION_SUPPRIMER: Record<string, string> = {
  devis: "Supprimer ce devis ?",
  avoir: "Supprimer cet avoir ?",
  facture: "Supprimer cette facture ?",
};

/** What a status change says once done. */
function texteChangement(r: Changement, nouveau: string, devis: boolean): string {
  if (r.erreurStock) return `Facture payée, mais son stock n'a pas été mis à jour : ${r.erreurStock}`;
  return r.message || (devis && nouveau === "envoyee" ? "Envoyé" : STATUTS_DOC[nouveau as StatutDoc]?.label) || nouveau;
}

export function useEditeurDocument({ f, relancer = false, recurrente = false, onFermer, onDupliquer, onModele }: ProprietesEditeur) {
  const { entreprise } = useContexte();
  const tva = Boolean(entreprise?.tva_applicable);
  const [copie, setCopie] = useState<DocumentVente>(() => ({ ...f, lignes: Array.isArray(f.lignes) ? f.lignes : [] }));
  const [lectureSeule, setLectureSeule] = useState(Boolean(f.id) && f.statut !== "brouillon");
  const [acompte, setAcompte] = useState(false);
  const enregistrement = useAction();
  const [erreurStock, setErreurStock] = useState<string | null>(null);
  const [mail, setMail] = useState<{ relance: Relance | null } | null>(relancer ? { relance: null } : null);
  const [aSigner, setASigner] = useState<DocumentVente | null>(null);
  const changement = useAction();
  const lien = useAction();

  const { lignes: contacts } = useLignes<Contact>("contacts", entreprise?.id ?? null, {
    ordre: "nom",
    filtre: (q) => q.eq("type", "client"),
  });
  const produits = useCatalogue().lignes;

  const type = copie.type as TypeDoc;
  const devis = type === "devis";
  const avoir = type === "avoir";
  const facture = type === "facture";
  const catalogue = avoir ? [] : produits.filter((p) => p.actif !== false);
  const sauve = Boolean(copie.id);
  const totaux = totauxDoc(copie, tva);
  const statut = statutEffectif(copie);
  const { documents: famille, relances: sesRelances, charge: familleLue } = useFamilleDocument(entreprise?.id, copie);
  const lie = famille.find((d) => d.id === copie.liee_a) ?? null;
  const enfants = useMemo(() => famille.filter((d) => copie.id && d.liee_a === copie.id && d.statut !== "annulee"), [famille, copie.id]);
  const acomptes = enfants.filter((d) => d.type === "facture" && d.nature === "acompte");
  const facturee = devis && copie.statut === "accepte" && enfants.some((d) => d.type === "facture" && d.nature !== "acompte");
  const avoirs = facture && sauve ? avoirsDe(copie, famille) : [];
  const reste = facture && sauve ? resteFacture({ ...copie, total_ttc: totaux.ttc }, famille) : totaux.ttc;
  const reference = lie ? { numero: lie.numero, date_emission: lie.date_emission } : null;
  const firme = entreprise as (EntreprisePdf & { id: string }) | null;
  // A paid invoice whose stocked lines have no movement yet can be taken out of stock again, even after reopening.
  const clesStock = facture && copie.statut === "payee" ? clesSortieStock(copie, produits) : [];
  const { lignes: sorties, charge: sortiesLues } = useLignes<{ cle: string }>(
    "mouvements_stock",
    clesStock.length ? entreprise?.id : null,
    {
      colonnes: "cle",
      filtre: (q) => q.in("cle", clesStock),
      cle: clesStock.join(","),
    },
  );
  const stockManquant = sortiesLues && clesStock.some((c) => !sorties.some((m) => m.cle === c));
  const stockARefaire = facture && copie.statut === "payee" && (Boolean(erreurStock) || stockManquant);
  const envoyable = Boolean((copie.client_email ?? "").trim()) && !avoir && !["annulee", "payee", "refuse"].includes(copie.statut);
  const occupe = enregistrement.enCours || changement.enCours;

  const changer = (patch: Partial<DocumentVente>) => setCopie((c) => ({ ...c, ...patch }));
  const choisirClient = (id: string) => {
    const c = contacts.find((x) => x.id === id);
    changer(c ? champsClient(c) : { contact_id: null });
  };
  const saisirSiren = (texte: string) => changer({ client_siren: texte.replace(/\D/g, "").slice(0, 9) });

  /** Saves and gives the saved row, or null once the failure is shown. */
  const enregistrer = async (): Promise<DocumentVente | null> => {
    if (!entreprise) return null;
    return enregistrement.obtenir(async () => {
      const ligne = await enregistrerDocument(entreprise, copie);
      setCopie(ligne);
      return ligne;
    });
  };

  const changerStatut = async (nouveau: string) => {
    if (!entreprise) return;
    await changement.agir(
      async () => {
        const r = await changerStatutDocument(entreprise, copie, nouveau);
        setCopie(r.document);
        setErreurStock(r.erreurStock);
        if (nouveau === "payee") setLectureSeule(true);
        return r;
      },
      (r) => texteChangement(r, nouveau, devis),
    );
  };

  const refaireStock = async () => {
    if (!entreprise) return;
    await agirAvecToast(async () => {
      await sortirStockFacture(entreprise.id, copie);
      setErreurStock(null);
    }, "Stock mis à jour");
  };

  const ouvrirAutre = (valeurs: Record<string, unknown>) => {
    onFermer();
    onDupliquer(valeurs);
  };

  const pdf = () =>
    agirAvecToast(async () => {
      const ligne = await enregistrer();
      if (ligne && firme) await enregistrerPdfDocument(firme, ligne);
    });

  const facturX = () =>
    agirAvecToast(async () => {
      const ligne = await enregistrer();
      if (!ligne || !firme) return;
      const verification = verifierFactureElectronique(firme, ligne);
      if (!verification.ok) return toast(`Pour la facture électronique, il manque ${verification.bloquant.join(", ")}.`);
      const chemin = await enregistrerFacturX(firme, ligne, reference, () => construirePdfDocument(firme, ligne));
      if (chemin) toast("Factur-X enregistrée (PDF + données)");
    });

  const cii = () =>
    agirAvecToast(async () => {
      if (firme && (await enregistrerCii(firme, copie, reference))) toast(CII_ENREGISTRE);
    });

  const faireSigner = () =>
    agirAvecToast(async () => {
      const ligne = await enregistrer();
      if (ligne) setASigner(ligne);
    });

  const creerLien = () =>
    lien.agir(async () => {
      const ligne = await enregistrer();
      if (!ligne?.id || !entreprise) return;
      const url = await creerLienPaiement(entreprise.id, ligne.id);
      setCopie((c) => ({ ...c, id: ligne.id, lien_paiement: url }));
      toast("Lien de paiement créé : il est ajouté au mail et au PDF");
    });

  const copierLien = () =>
    navigator.clipboard.writeText(copie.lien_paiement ?? "").then(
      () => toast("Lien copié"),
      () => undefined,
    );

  const ouvrirLien = () => commandesNatives.systeme.ouvrirUrl(copie.lien_paiement ?? "").catch(() => undefined);

  const supprimerDocument = () =>
    agirAvecToast(async () => {
      const avertir =
        !devis && copie.statut !== "brouillon" ? " (Un document envoyé devrait plutôt être annulé, ou corrigé par un avoir.)" : "";
      if (!(await confirmer(QUESTION_SUPPRIMER[type] + avertir))) return;
      await retirerDocument(copie.id);
      onFermer();
    });

  const enregistrerBouton = async () => {
    const ligne = await enregistrer();
    if (!ligne) return;
    if (recurrente) onModele(ligne, "mensuelle");
    else toast("Enregistré");
  };

  const apresEnvoi = () => {
    if (copie.statut === "brouillon") void changerStatut("envoyee");
  };

  const signature =
    aSigner && firme
      ? { facture: aSigner, pdf: async () => new Uint8Array((await construirePdfDocument(firme, aSigner)).output("arraybuffer")) }
      : null;
  const apresSignature = () => {
    if (copie.statut === "brouillon") changer({ statut: "envoyee" });
  };

  return {
    tva,
    siretManquant: !entreprise?.siret,
    copie,
    lectureSeule,
    contacts,
    catalogue,
    type,
    devis,
    avoir,
    facture,
    sauve,
    totaux,
    statut,
    famille,
    familleLue,
    lie,
    enfants,
    acomptes,
    facturee,
    avoirs,
    reste,
    sesRelances,
    stockARefaire,
    envoyable,
    occupe,
    lienEnCours: lien.enCours,
    mail,
    acompte,
    signature,
    changer,
    choisirClient,
    saisirSiren,
    deverrouiller: () => setLectureSeule(false),
    changerStatut,
    refaireStock,
    pdf,
    facturX,
    cii,
    faireSigner,
    creerLien,
    copierLien,
    ouvrirLien,
    supprimerDocument,
    enregistrerBouton,
    enregistrerModele: () => onModele(copie, null),
    rendreRecurrente: () => onModele(copie, "mensuelle"),
    dupliquer: () => ouvrirAutre({ ...valeursDuplicata(copie), type }),
    creerAvoir: () => ouvrirAutre(valeursAvoir(copie)),
    facturer: () => ouvrirAutre(valeursFacturation(copie, acomptes)),
    ouvrirMail: (relance: Relance | null) => setMail({ relance }),
    fermerMail: () => setMail(null),
    apresEnvoi,
    ouvrirAcompte: () => setAcompte(true),
    fermerAcompte: () => setAcompte(false),
    creerAcompte: (valeurs: Record<string, unknown>) => {
      setAcompte(false);
      ouvrirAutre(valeurs);
    },
    fermerSignature: () => setASigner(null),
    apresSignature,
  };
}
