// The wide form in which one invoice, quote or credit note is written, saved, moved through its
// statuses and turned into the documents that follow from it.
import { useMemo, useState } from "react";
import { texteErreur } from "../../../donnees/fichiers";
import { useLignes } from "../../../donnees/useLignes";
import { Bouton } from "../../../kit/Bouton";
import { Champ } from "../../../kit/Champ";
import { confirmer } from "../../../kit/confirmer";
import { useContexte } from "../../../kit/contexte";
import { dateCourte, formaterEuros, lireNombre } from "../../../kit/format";
import { MenuActions } from "../../../kit/MenuActions";
import { Modale } from "../../../kit/Modale";
import { toast } from "../../../kit/toast";
import { commandesNatives } from "../../../donnees/commandesNatives";
import { enregistrerCii, enregistrerFacturX } from "../../../pdf/exportFacture";
import { construirePdfDocument, enregistrerPdfDocument } from "../../../pdf/pdfDocument";
import type { EntreprisePdf } from "../../../pdf/facture";
import { BadgeStatut } from "../../../ventes/BadgeStatut";
import {
  avoirsDe,
  resteFacture,
  statutEffectif,
  STATUTS_DOC,
  totauxDoc,
  TYPES_DOC,
  type DocumentVente,
  type StatutDoc,
  type TypeDoc,
} from "../../../ventes/documents";
import { CATEGORIES_OPERATION, verifierFactureElectronique } from "../../../ventes/factureElectronique";
import type { Contact } from "../../../donnees/lignes";
import { useCatalogue } from "../../produits/catalogue";
import type { ReglagesFinances } from "../reglages";
import { FaireSigner } from "../../signatures/FaireSigner";
import { EnvoiDocument } from "../relances/EnvoiDocument";
import { JournalRelances } from "../relances/JournalRelances";
import type { Relance } from "../../../donnees";
import { champsClient, clesSortieStock, valeursAvoir, valeursDuplicata, valeursFacturation } from "./cycle";
import { changerStatutDocument, creerLienPaiement, enregistrerDocument, retirerDocument, sortirStockFacture } from "./ecritures";
import { FactureAcompte } from "./FactureAcompte";
import { LignesDocument } from "./LignesDocument";
import styles from "./editeur.module.css";

const CII_ENREGISTRE = "XML de la facture enregistré";

export interface ProprietesEditeur {
  f: DocumentVente;
  toutes: DocumentVente[];
  /** Every reminder row of the firm. */
  relances: Relance[];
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

const titreDocument = (d: DocumentVente) =>
  `${d.type === "avoir" ? "Avoir" : d.type === "devis" ? "Devis" : d.nature === "acompte" ? "Facture d'acompte" : "Facture"} ${d.numero || "sans numéro"}`;

const QUESTION_SUPPRIMER: Record<string, string> = {
  devis: "Supprimer ce devis ?",
  avoir: "Supprimer cet avoir ?",
  facture: "Supprimer cette facture ?",
};
const NOM_SUPPRIMER: Record<string, string> = {
  devis: "Supprimer ce devis",
  avoir: "Supprimer cet avoir",
  facture: "Supprimer cette facture",
};

export function EditeurDocument({
  f,
  toutes,
  relances,
  reglages,
  stripe,
  relancer = false,
  recurrente = false,
  onFermer,
  onDupliquer,
  onModele,
}: ProprietesEditeur) {
  const { entreprise } = useContexte();
  const tva = Boolean(entreprise?.tva_applicable);
  const [copie, setCopie] = useState<DocumentVente>(() => ({ ...f, lignes: Array.isArray(f.lignes) ? f.lignes : [] }));
  const [lectureSeule, setLectureSeule] = useState(Boolean(f.id) && f.statut !== "brouillon");
  const [acompte, setAcompte] = useState(false);
  const [lienEnCours, setLienEnCours] = useState(false);
  const [occupe, setOccupe] = useState(false);
  const [erreurStock, setErreurStock] = useState<string | null>(null);
  const [mail, setMail] = useState<{ relance: Relance | null } | null>(relancer ? { relance: null } : null);
  const [aSigner, setASigner] = useState<DocumentVente | null>(null);

  const { lignes: contacts } = useLignes<Contact>("contacts", entreprise?.id ?? null, {
    ordre: "nom",
    filtre: (q) => q.eq("type", "client"),
  });
  const produits = useCatalogue().lignes;
  const catalogue = produits.filter((p) => p.actif !== false);

  const type = copie.type as TypeDoc;
  const devis = type === "devis";
  const avoir = type === "avoir";
  const facture = type === "facture";
  const sauve = Boolean(copie.id);
  const totaux = totauxDoc(copie, tva);
  const statut = statutEffectif(copie);
  const lie = toutes.find((d) => d.id === copie.liee_a) ?? null;
  const enfants = useMemo(() => toutes.filter((d) => copie.id && d.liee_a === copie.id && d.statut !== "annulee"), [toutes, copie.id]);
  const acomptes = enfants.filter((d) => d.type === "facture" && d.nature === "acompte");
  const avoirs = facture && sauve ? avoirsDe(copie, toutes) : [];
  const reste = facture && sauve ? resteFacture({ ...copie, total_ttc: totaux.ttc }, toutes) : totaux.ttc;
  const sesRelances = relances.filter((r) => copie.id && r.facture_id === copie.id);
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

  const changer = (patch: Partial<DocumentVente>) => setCopie((c) => ({ ...c, ...patch }));

  /** Saves and gives the saved row, or null once the failure is shown. */
  const enregistrer = async (): Promise<DocumentVente | null> => {
    if (!entreprise) return null;
    setOccupe(true);
    try {
      const ligne = await enregistrerDocument(entreprise, copie);
      setCopie(ligne);
      return ligne;
    } catch (e) {
      toast(texteErreur(e));
      return null;
    } finally {
      setOccupe(false);
    }
  };

  const changerStatut = async (nouveau: string) => {
    if (!entreprise) return;
    setOccupe(true);
    try {
      const r = await changerStatutDocument(entreprise, copie, nouveau, toutes);
      setCopie(r.document);
      setErreurStock(r.erreurStock);
      if (nouveau === "payee") setLectureSeule(true);
      if (r.erreurStock) toast(`Facture payée, mais son stock n'a pas été mis à jour : ${r.erreurStock}`);
      else toast(r.message || (devis && nouveau === "envoyee" ? "Envoyé" : STATUTS_DOC[nouveau as StatutDoc]?.label) || nouveau);
    } catch (e) {
      toast(texteErreur(e));
    } finally {
      setOccupe(false);
    }
  };

  const refaireStock = async () => {
    if (!entreprise) return;
    try {
      await sortirStockFacture(entreprise.id, copie);
      setErreurStock(null);
      toast("Stock mis à jour");
    } catch (e) {
      toast(texteErreur(e));
    }
  };

  const ouvrirAutre = (valeurs: Record<string, unknown>) => {
    onFermer();
    onDupliquer(valeurs);
  };

  const lancer = async (action: () => Promise<void>) => {
    try {
      await action();
    } catch (e) {
      toast(texteErreur(e));
    }
  };

  const pdf = () =>
    lancer(async () => {
      const ligne = await enregistrer();
      if (ligne && firme) await enregistrerPdfDocument(firme, ligne);
    });

  const facturX = () =>
    lancer(async () => {
      const ligne = await enregistrer();
      if (!ligne || !firme) return;
      const verification = verifierFactureElectronique(firme, ligne);
      if (!verification.ok) return toast(`Pour la facture électronique, il manque ${verification.bloquant.join(", ")}.`);
      const chemin = await enregistrerFacturX(firme, ligne, reference, () => construirePdfDocument(firme, ligne));
      if (chemin) toast("Factur-X enregistrée (PDF + données)");
    });

  const cii = () =>
    lancer(async () => {
      if (firme && (await enregistrerCii(firme, copie, reference))) toast(CII_ENREGISTRE);
    });

  const faireSigner = () =>
    lancer(async () => {
      const ligne = await enregistrer();
      if (ligne) setASigner(ligne);
    });

  const lienPaiement = () =>
    lancer(async () => {
      setLienEnCours(true);
      try {
        const ligne = await enregistrer();
        if (!ligne?.id || !entreprise) return;
        const url = await creerLienPaiement(entreprise.id, ligne.id);
        setCopie((c) => ({ ...c, id: ligne.id, lien_paiement: url }));
        toast("Lien de paiement créé : il est ajouté au mail et au PDF");
      } finally {
        setLienEnCours(false);
      }
    });

  const supprimerDocument = () =>
    lancer(async () => {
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
  const envoyable = Boolean((copie.client_email ?? "").trim()) && !avoir && !["annulee", "payee", "refuse"].includes(copie.statut);

  const menu = [
    sauve && !avoir && { nom: "Dupliquer", action: () => ouvrirAutre({ ...valeursDuplicata(copie), type }) },
    !avoir && { nom: "Enregistrer comme modèle", action: () => onModele(copie, null) },
    sauve && !devis && { nom: "Télécharger en Factur-X", action: () => void facturX() },
    sauve && !devis && { nom: "Télécharger le XML seul (CII)", action: () => void cii() },
    facture && copie.nature !== "acompte" && { nom: "Rendre récurrente…", action: () => onModele(copie, "mensuelle") },
    "-" as const,
    facture &&
      sauve &&
      copie.statut !== "brouillon" &&
      copie.statut !== "annulee" && { nom: "Créer un avoir", action: () => ouvrirAutre(valeursAvoir(copie)) },
    devis && copie.statut === "accepte" && { nom: "Facture d'acompte…", action: () => setAcompte(true) },
    devis && copie.statut === "envoyee" && { nom: "Marquer refusé", action: () => void changerStatut("refuse") },
    facture &&
      copie.statut !== "annulee" &&
      copie.statut !== "brouillon" && { nom: "Annuler la facture", action: () => void changerStatut("annulee") },
    "-" as const,
    sauve && { nom: NOM_SUPPRIMER[type], action: () => void supprimerDocument(), danger: true },
  ];

  const boutonsStatut = (
    <>
      {copie.statut === "brouillon" && (
        <Bouton taille="petit" disabled={occupe} onClick={() => void changerStatut("envoyee")}>
          {avoir ? "Marquer émis" : facture ? "Marquer envoyée" : "Marquer envoyé"}
        </Bouton>
      )}
      {facture && (statut === "envoyee" || statut === "en_retard") && (
        <Bouton taille="petit" variante="principal" disabled={occupe} onClick={() => void changerStatut("payee")}>
          Marquer payée
        </Bouton>
      )}
      {facture && copie.statut === "payee" && (erreurStock || stockManquant) && (
        <Bouton taille="petit" onClick={() => void refaireStock()}>
          Sortir du stock
        </Bouton>
      )}
      {devis && copie.statut === "envoyee" && (
        <Bouton taille="petit" disabled={occupe} onClick={() => void changerStatut("accepte")}>
          Accepté
        </Bouton>
      )}
      {devis && copie.statut === "accepte" && (
        <Bouton taille="petit" variante="principal" onClick={() => ouvrirAutre(valeursFacturation(copie, acomptes))}>
          {acomptes.length ? "Facturer le solde" : "Transformer en facture"}
        </Bouton>
      )}
      {envoyable && (
        <Bouton taille="petit" icone="envoyer" onClick={() => setMail({ relance: null })}>
          {statut === "en_retard" ? "Relancer" : devis ? "Envoyer le devis" : "Envoyer par e-mail"}
        </Bouton>
      )}
      {devis && (copie.statut === "brouillon" || copie.statut === "envoyee") && (
        <Bouton taille="petit" disabled={occupe} onClick={() => void faireSigner()}>
          Faire signer
        </Bouton>
      )}
      {lectureSeule && (
        <Bouton taille="petit" onClick={() => setLectureSeule(false)}>
          Modifier
        </Bouton>
      )}
    </>
  );

  const facturee = devis && copie.statut === "accepte" && enfants.some((d) => d.type === "facture" && d.nature !== "acompte");
  const typeLie = (d: DocumentVente) => (TYPES_DOC[d.type as TypeDoc] ?? "document").toLowerCase();
  const nomEnfant = (d: DocumentVente) => (d.type === "avoir" ? "Avoir" : d.nature === "acompte" ? "Acompte" : "Facture");

  const pied = (
    <>
      <MenuActions titre="Plus d'actions sur ce document" items={menu} />
      <span className={styles.espace} />
      <Bouton icone="telecharger" disabled={occupe} onClick={() => void pdf()}>
        PDF
      </Bouton>
      {!lectureSeule && (
        <Bouton variante="principal" disabled={occupe} onClick={() => void enregistrerBouton()}>
          {recurrente ? "Enregistrer et programmer" : "Enregistrer"}
        </Bouton>
      )}
    </>
  );

  return (
    <Modale titre={titreDocument(copie)} onFermer={onFermer} pied={pied} large>
      {sauve && (
        <div className={styles.barreStatut}>
          <span className="doux">Statut</span>
          <BadgeStatut f={copie} facture={facturee} />
          {facture && copie.statut === "payee" && copie.payee_le && <span className="doux">le {dateCourte(copie.payee_le)}</span>}
          <span className={styles.espace} />
          {boutonsStatut}
        </div>
      )}

      {(lie || enfants.length > 0 || avoirs.length > 0) && (
        <div className={styles.liens}>
          {lie && (
            <span>
              {avoir ? "Avoir sur" : copie.nature === "acompte" ? "Acompte du" : "Issue du"} {typeLie(lie)} <strong>{lie.numero}</strong>
            </span>
          )}
          {enfants.map((d) => (
            <span key={d.id} className={styles.enfant}>
              {nomEnfant(d)} <strong>{d.numero}</strong> {formaterEuros(lireNombre(d.total_ttc))} <BadgeStatut f={d} />
            </span>
          ))}
          {avoirs.length > 0 && (
            <span>
              Reste à encaisser : <strong>{formaterEuros(reste)}</strong>
            </span>
          )}
        </div>
      )}

      {facture && sauve && copie.statut !== "brouillon" && (stripe || copie.lien_paiement) && (
        <div className={styles.paiement}>
          <strong>Paiement en ligne</strong>
          {copie.lien_paiement ? (
            <>
              <span className={styles.lien}>{copie.lien_paiement}</span>
              <Bouton
                taille="petit"
                onClick={() =>
                  void navigator.clipboard.writeText(copie.lien_paiement ?? "").then(
                    () => toast("Lien copié"),
                    () => undefined,
                  )
                }
              >
                Copier
              </Bouton>
              <Bouton
                taille="petit"
                onClick={() => void commandesNatives.systeme.ouvrirUrl(copie.lien_paiement ?? "").catch(() => undefined)}
              >
                Ouvrir
              </Bouton>
            </>
          ) : (
            <>
              <span className="doux">Un lien Stripe pour payer par carte, ajouté au mail et au PDF.</span>
              {copie.statut !== "annulee" && copie.statut !== "payee" && (
                <Bouton taille="petit" disabled={lienEnCours} onClick={() => void lienPaiement()}>
                  {lienEnCours ? "Création…" : "Créer un lien de paiement"}
                </Bouton>
              )}
            </>
          )}
        </div>
      )}

      <fieldset className={styles.champs} disabled={lectureSeule}>
        <Champ label="Client">
          <select
            value={copie.contact_id ?? ""}
            onChange={(e) => {
              const c = contacts.find((x) => x.id === e.target.value);
              changer(c ? champsClient(c) : { contact_id: null });
            }}
          >
            <option value="">— Saisir à la main —</option>
            {contacts.map((c) => (
              <option key={c.id} value={c.id}>
                {c.societe || c.nom}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Nom du client">
          <input value={copie.client_nom} onChange={(e) => changer({ client_nom: e.target.value })} />
        </Champ>
        <Champ label="Adresse" large>
          <textarea rows={2} value={copie.client_adresse} onChange={(e) => changer({ client_adresse: e.target.value })} />
        </Champ>
        <Champ label="Objet" large>
          <input value={copie.objet} onChange={(e) => changer({ objet: e.target.value })} />
        </Champ>
        <Champ label="Date">
          <input type="date" value={copie.date_emission} onChange={(e) => changer({ date_emission: e.target.value })} />
        </Champ>
        {!avoir && (
          <Champ label={devis ? "Valable jusqu'au" : "Échéance"}>
            <input type="date" value={copie.echeance ?? ""} onChange={(e) => changer({ echeance: e.target.value || null })} />
          </Champ>
        )}
        <Champ label="E-mail du client">
          <input type="email" value={copie.client_email} onChange={(e) => changer({ client_email: e.target.value })} />
        </Champ>
        {!devis && (
          <>
            <Champ label="SIREN du client" aide="Vide pour un particulier">
              <input
                inputMode="numeric"
                value={copie.client_siren ?? ""}
                onChange={(e) => changer({ client_siren: e.target.value.replace(/\D/g, "").slice(0, 9) })}
              />
            </Champ>
            <Champ label="Opération">
              <select value={copie.categorie_operation ?? ""} onChange={(e) => changer({ categorie_operation: e.target.value })}>
                <option value="">À préciser</option>
                {CATEGORIES_OPERATION.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.label}
                  </option>
                ))}
              </select>
            </Champ>
            <Champ label="Adresse de livraison (si différente)" large>
              <textarea rows={2} value={copie.livraison_adresse ?? ""} onChange={(e) => changer({ livraison_adresse: e.target.value })} />
            </Champ>
          </>
        )}
      </fieldset>

      <fieldset className={styles.bloc} disabled={lectureSeule}>
        <LignesDocument document={copie} tva={tva} catalogue={avoir ? [] : catalogue} onChange={(lignes) => changer({ lignes })} />
      </fieldset>

      <fieldset className={styles.totaux} disabled={lectureSeule}>
        <div className={styles.note}>
          <Champ label="Note sur le document">
            <textarea rows={3} value={copie.note} onChange={(e) => changer({ note: e.target.value })} />
          </Champ>
          <JournalRelances relances={sesRelances} etapes={reglages.relances_etapes} onEnvoyer={(r) => setMail({ relance: r })} />
        </div>
        <div className={styles.chiffres}>
          <Champ label="Remise (€ HT)">
            <input inputMode="decimal" value={String(copie.remise ?? "")} onChange={(e) => changer({ remise: e.target.value })} />
          </Champ>
          <div className={styles.total}>
            <span>Total HT</span>
            <strong>{formaterEuros(totaux.ht)}</strong>
          </div>
          {tva ? (
            <div className={styles.total}>
              <span>TVA</span>
              <strong>{formaterEuros(totaux.tva)}</strong>
            </div>
          ) : (
            <div className="doux">TVA non applicable (art. 293 B du CGI)</div>
          )}
          <div className={`${styles.total} ${styles.final}`}>
            <span>{avoir ? "Total de l'avoir" : tva ? "Total TTC" : "Total"}</span>
            <strong>{formaterEuros(totaux.ttc)}</strong>
          </div>
        </div>
      </fieldset>

      {!entreprise?.siret && (
        <p className="doux">Pense à remplir le SIRET et l'adresse de l'entreprise dans Réglages : ils apparaissent sur le PDF.</p>
      )}

      {mail && (
        <EnvoiDocument
          f={{ ...copie, total_ttc: totaux.ttc }}
          reste={reste}
          toutes={toutes}
          reglages={reglages}
          relance={mail.relance}
          onFermer={() => setMail(null)}
          onEnvoye={apresEnvoi}
        />
      )}

      {aSigner && firme && (
        <FaireSigner
          facture={aSigner}
          onFermer={() => setASigner(null)}
          pdf={async () => new Uint8Array((await construirePdfDocument(firme, aSigner)).output("arraybuffer"))}
          onEnvoye={() => {
            if (copie.statut === "brouillon") changer({ statut: "envoyee" });
          }}
        />
      )}

      {acompte && (
        <FactureAcompte
          devis={copie}
          tva={tva}
          onFermer={() => setAcompte(false)}
          onCreer={(valeurs) => {
            setAcompte(false);
            ouvrirAutre(valeurs);
          }}
        />
      )}
    </Modale>
  );
}
