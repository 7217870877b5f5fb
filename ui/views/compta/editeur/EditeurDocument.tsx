// The wide form in which one invoice, quote or credit note is written, saved, moved through its
// statuses and turned into the documents that follow from it. Its state and actions are
// `useEditeurDocument`'s; this module lays them out.
import { Bouton } from "../../../kit/Bouton";
import { Champ } from "../../../kit/Champ";
import { dateCourte, formaterEuros, lireNombre } from "../../../kit/format";
import { MenuActions } from "../../../kit/MenuActions";
import { Modale } from "../../../kit/Modale";
import { BadgeStatut } from "../../../ventes/BadgeStatut";
import { TYPES_DOC, type DocumentVente, type TypeDoc } from "../../../ventes/documents";
import { CATEGORIES_OPERATION } from "../../../ventes/factureElectronique";
import { FaireSigner } from "../../partages/FaireSigner";
import { EnvoiDocument } from "../relances/EnvoiDocument";
import { JournalRelances } from "../relances/JournalRelances";
import { FactureAcompte } from "./FactureAcompte";
import { LignesDocument } from "./LignesDocument";
import { useEditeurDocument, type ProprietesEditeur } from "./useEditeurDocument";
import styles from "./editeur.module.css";

export type { ProprietesEditeur } from "./useEditeurDocument";

const titreDocument = (d: DocumentVente) =>
  `${d.type === "avoir" ? "Avoir" : d.type === "devis" ? "Devis" : d.nature === "acompte" ? "Facture d'acompte" : "Facture"} ` +
  `${d.numero || "sans numéro"}`;

const NOM_SUPPRIMER: Record<string, string> = {
  devis: "Supprimer ce devis",
  avoir: "Supprimer cet avoir",
  facture: "Supprimer cette facture",
};

const typeLie = (d: DocumentVente) => (TYPES_DOC[d.type as TypeDoc] ?? "document").toLowerCase();
const nomEnfant = (d: DocumentVente) => (d.type === "avoir" ? "Avoir" : d.nature === "acompte" ? "Acompte" : "Facture");

export function EditeurDocument(props: ProprietesEditeur) {
  const { reglages, stripe, recurrente, onFermer } = props;
  const {
    tva,
    siretManquant,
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
    lienEnCours,
    mail,
    acompte,
    signature,
    changer,
    choisirClient,
    saisirSiren,
    deverrouiller,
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
    enregistrerModele,
    rendreRecurrente,
    dupliquer,
    creerAvoir,
    facturer,
    ouvrirMail,
    fermerMail,
    apresEnvoi,
    ouvrirAcompte,
    fermerAcompte,
    creerAcompte,
    fermerSignature,
    apresSignature,
  } = useEditeurDocument(props);

  const menu = [
    sauve && !avoir && { nom: "Dupliquer", action: dupliquer },
    !avoir && { nom: "Enregistrer comme modèle", action: enregistrerModele },
    // an e-invoice names the documents it is tied to: offered once they are read
    sauve && !devis && familleLue && { nom: "Télécharger en Factur-X", action: () => void facturX() },
    sauve && !devis && familleLue && { nom: "Télécharger le XML seul (CII)", action: () => void cii() },
    facture && copie.nature !== "acompte" && { nom: "Rendre récurrente…", action: rendreRecurrente },
    "-" as const,
    facture && sauve && copie.statut !== "brouillon" && copie.statut !== "annulee" && { nom: "Créer un avoir", action: creerAvoir },
    devis && copie.statut === "accepte" && { nom: "Facture d'acompte…", action: ouvrirAcompte },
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
      {stockARefaire && (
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
        <Bouton taille="petit" variante="principal" onClick={facturer}>
          {acomptes.length ? "Facturer le solde" : "Transformer en facture"}
        </Bouton>
      )}
      {envoyable && (
        <Bouton taille="petit" icone="envoyer" onClick={() => ouvrirMail(null)}>
          {statut === "en_retard" ? "Relancer" : devis ? "Envoyer le devis" : "Envoyer par e-mail"}
        </Bouton>
      )}
      {devis && (copie.statut === "brouillon" || copie.statut === "envoyee") && (
        <Bouton taille="petit" disabled={occupe} onClick={() => void faireSigner()}>
          Faire signer
        </Bouton>
      )}
      {lectureSeule && (
        <Bouton taille="petit" onClick={deverrouiller}>
          Modifier
        </Bouton>
      )}
    </>
  );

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
              <Bouton taille="petit" onClick={() => void copierLien()}>
                Copier
              </Bouton>
              <Bouton taille="petit" onClick={() => void ouvrirLien()}>
                Ouvrir
              </Bouton>
            </>
          ) : (
            <>
              <span className="doux">Un lien Stripe pour payer par carte, ajouté au mail et au PDF.</span>
              {copie.statut !== "annulee" && copie.statut !== "payee" && (
                <Bouton taille="petit" disabled={lienEnCours} onClick={() => void creerLien()}>
                  {lienEnCours ? "Création…" : "Créer un lien de paiement"}
                </Bouton>
              )}
            </>
          )}
        </div>
      )}

      <fieldset className={styles.champs} disabled={lectureSeule}>
        <Champ label="Client">
          <select value={copie.contact_id ?? ""} onChange={(e) => choisirClient(e.target.value)}>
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
              <input inputMode="numeric" value={copie.client_siren ?? ""} onChange={(e) => saisirSiren(e.target.value)} />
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
        <LignesDocument document={copie} tva={tva} catalogue={catalogue} onChange={(lignes) => changer({ lignes })} />
      </fieldset>

      <fieldset className={styles.totaux} disabled={lectureSeule}>
        <div className={styles.note}>
          <Champ label="Note sur le document">
            <textarea rows={3} value={copie.note} onChange={(e) => changer({ note: e.target.value })} />
          </Champ>
          <JournalRelances relances={sesRelances} etapes={reglages.relances_etapes} onEnvoyer={ouvrirMail} />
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

      {siretManquant && (
        <p className="doux">Pense à remplir le SIRET et l'adresse de l'entreprise dans Réglages : ils apparaissent sur le PDF.</p>
      )}

      {mail && (
        <EnvoiDocument
          f={{ ...copie, total_ttc: totaux.ttc }}
          reste={reste}
          famille={famille}
          reglages={reglages}
          relance={mail.relance}
          onFermer={fermerMail}
          onEnvoye={apresEnvoi}
        />
      )}

      {signature && <FaireSigner facture={signature.facture} onFermer={fermerSignature} pdf={signature.pdf} onEnvoye={apresSignature} />}

      {acompte && <FactureAcompte devis={copie} tva={tva} onFermer={fermerAcompte} onCreer={creerAcompte} />}
    </Modale>
  );
}
