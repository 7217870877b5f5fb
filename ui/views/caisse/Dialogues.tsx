// The register screen's dialogs: a price to type, a variant to choose, a line to edit, the ticket's
// customer, and the cash and other-means payments (the card's is `PaiementCarte`).
import { useState, type KeyboardEvent, type ReactNode } from "react";
import { Bouton, Champ, Modale, arrondiCents, formaterEuros, lectureMontant, lireNombre, virgule, estVide } from "../../kit";
import type { Produit, Variante } from "../../donnees/lignes";
import { AUTRES_MODES, arrondiQuantite, detailAutre, montantsRapides, prixCaisse, type ClientTicket, type LignePanier } from "./calculs";
import { useClientsTicket, type Supplement } from "./donnees";
import styles from "./caisse.module.css";

const TAUX = [20, 10, 5.5, 2.1, 0];

/** Keeps only digits, "." and "," as an amount is typed. */
export const saisieChiffres = (t: string) => t.replace(/[^0-9.,]/g, "");

/** The help of an amount field: its French error in red when it does not read, else the usual help. */
const aideMontant = (erreur: string, aide?: string) => (erreur ? <span className="ton-rouge">{erreur}</span> : aide);

const surEntree = (action: () => void) => (ev: KeyboardEvent) => {
  if (ev.key === "Enter") {
    ev.preventDefault();
    action();
  }
};

export type Ajout = Omit<LignePanier, "cle" | "qte">;

export function PrixLibre({
  produit,
  avecTva,
  onAjouter,
  onFermer,
}: {
  produit: Produit | null;
  avecTva: boolean;
  onAjouter: (l: Ajout) => void;
  onFermer: () => void;
}) {
  const [nom, setNom] = useState("");
  const [prix, setPrix] = useState("");
  const [taux, setTaux] = useState(produit ? lireNombre(produit.tva) : 20);
  const { montant: valeur, erreur } = lectureMontant(prix, "Prix TTC");
  const ajouter = () => {
    if (!(valeur > 0)) return;
    onAjouter({
      produit_id: produit?.id ?? null,
      variante_id: null,
      nom: produit ? produit.nom : nom.trim() || "Montant libre",
      prix: valeur,
      tva: avecTva ? taux : 0,
      image: produit?.image_url ?? null,
    });
  };
  return (
    <Modale
      titre={produit ? produit.nom : "Montant libre"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!(valeur > 0)} onClick={ajouter}>
            Ajouter au ticket
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire} onKeyDown={surEntree(ajouter)}>
        {!produit && (
          <Champ label="Ce que c'est">
            <input value={nom} placeholder="Ex. Toilettage sur mesure" onChange={(ev) => setNom(ev.target.value)} />
          </Champ>
        )}
        <Champ label="Prix TTC" aide={aideMontant(erreur)}>
          <input
            autoFocus
            inputMode="decimal"
            value={prix}
            placeholder="0,00"
            onChange={(ev) => setPrix(saisieChiffres(ev.target.value))}
          />
        </Champ>
        {avecTva && (
          <Champ label="TVA">
            <select value={taux} onChange={(ev) => setTaux(Number(ev.target.value))}>
              {TAUX.map((t) => (
                <option key={t} value={t}>{`${virgule(t)} %`}</option>
              ))}
            </select>
          </Champ>
        )}
      </div>
    </Modale>
  );
}

function texteStock(stock: unknown): string {
  if (estVide(stock)) return "Stock non suivi";
  const n = lireNombre(stock);
  return n <= 0 ? "Épuisé" : `${virgule(n)} en stock`;
}

export function ChoixVariante({
  produit,
  variantes,
  avecTva,
  onAjouter,
  onFermer,
}: {
  produit: Produit;
  variantes: Variante[];
  avecTva: boolean;
  onAjouter: (l: Ajout) => void;
  onFermer: () => void;
}) {
  const prixBase = prixCaisse(produit, avecTva);
  return (
    <Modale titre={produit.nom} onFermer={onFermer}>
      <ul className={styles.liste}>
        {[...variantes]
          .sort((a, b) => a.ordre - b.ordre)
          .map((v) => {
            const prix = v.prix === null || v.prix === "" ? prixBase : arrondiCents(lireNombre(v.prix));
            return (
              <li key={v.id}>
                <button
                  type="button"
                  className={styles.choix}
                  onClick={() =>
                    onAjouter({
                      produit_id: produit.id,
                      variante_id: v.id,
                      nom: `${produit.nom} · ${v.nom}`,
                      prix,
                      tva: avecTva ? lireNombre(produit.tva) : 0,
                      image: produit.image_url ?? null,
                    })
                  }
                >
                  <span className={styles.choixNom}>
                    {v.nom}
                    <small>{texteStock(v.stock)}</small>
                  </span>
                  <strong>{formaterEuros(prix)}</strong>
                </button>
              </li>
            );
          })}
      </ul>
    </Modale>
  );
}

export function ModifierLigne({
  ligne,
  avecTva,
  onEnregistrer,
  onRetirer,
  onFermer,
}: {
  ligne: LignePanier;
  avecTva: boolean;
  onEnregistrer: (l: LignePanier) => void;
  onRetirer: () => void;
  onFermer: () => void;
}) {
  const [qte, setQte] = useState(virgule(ligne.qte));
  const [prix, setPrix] = useState(virgule(ligne.prix));
  const q = lireNombre(qte);
  const { montant: p, erreur } = lectureMontant(prix, "Prix unitaire");
  const possible = q > 0 && p >= 0 && !erreur;
  const enregistrer = () => {
    if (possible) onEnregistrer({ ...ligne, qte: arrondiQuantite(q), prix: p });
  };
  return (
    <Modale
      titre={ligne.nom}
      onFermer={onFermer}
      pied={
        <>
          <Bouton variante="danger" onClick={onRetirer}>
            Retirer du ticket
          </Bouton>
          <span className={styles.espace} />
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!possible} onClick={enregistrer}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire} onKeyDown={surEntree(enregistrer)}>
        <Champ label="Quantité">
          <input autoFocus inputMode="decimal" value={qte} onChange={(ev) => setQte(saisieChiffres(ev.target.value))} />
        </Champ>
        <Champ label={avecTva ? `Prix unitaire TTC (TVA ${virgule(ligne.tva)} %)` : "Prix unitaire"} aide={aideMontant(erreur)}>
          <input inputMode="decimal" value={prix} onChange={(ev) => setPrix(saisieChiffres(ev.target.value))} />
        </Champ>
      </div>
    </Modale>
  );
}

export function ClientDuTicket({ e, onChoisir, onFermer }: { e: string; onChoisir: (c: ClientTicket) => void; onFermer: () => void }) {
  const [texte, setTexte] = useState("");
  const t = texte.trim();
  const { contacts: trouves, charge } = useClientsTicket(e, t);
  return (
    <Modale titre="Client du ticket" onFermer={onFermer}>
      <div className={styles.formulaire}>
        <input
          className={styles.recherche}
          autoFocus
          value={texte}
          placeholder="Nom, e-mail, téléphone"
          aria-label="Nom, e-mail, téléphone"
          onChange={(ev) => setTexte(ev.target.value)}
        />
        <ul className={styles.liste}>
          {trouves.map((c) => {
            const coord = [c.email, c.telephone].filter(Boolean).join(" · ");
            const nom = c.nom || c.societe || "";
            return (
              <li key={c.id}>
                <button type="button" className={styles.choix} onClick={() => onChoisir({ id: c.id, nom, email: c.email ?? "" })}>
                  <span className={styles.choixNom}>
                    {nom}
                    <small>{coord || "Pas de coordonnées"}</small>
                  </span>
                </button>
              </li>
            );
          })}
          {t && (
            <li>
              <button
                type="button"
                className={styles.choix}
                onClick={() => onChoisir({ id: null, nom: t, email: t.includes("@") ? t : "" })}
              >
                <span className={styles.choixNom}>
                  {`« ${t} »`}
                  <small>Seulement sur ce ticket (pas ajouté à tes clients)</small>
                </span>
              </button>
            </li>
          )}
        </ul>
        {!t && charge && trouves.length === 0 && <p className={styles.doux}>Aucun client enregistré : tape son nom.</p>}
      </div>
    </Modale>
  );
}

/** The frame of a payment dialog: the amount to pay first, the means' own part below. */
export function DialoguePaiement({
  titre,
  total,
  onFermer,
  pied,
  children,
}: {
  titre: string;
  total: number;
  onFermer: () => void;
  pied: ReactNode;
  children: ReactNode;
}) {
  return (
    <Modale titre={titre} onFermer={onFermer} pied={pied}>
      <div className={styles.aPayer}>
        <span>À payer</span>
        <strong>{formaterEuros(total)}</strong>
      </div>
      {children}
    </Modale>
  );
}

export interface ProprietesPaiement {
  total: number;
  enCours: boolean;
  onFermer: () => void;
  onEncaisser: (extra: Supplement) => void;
}

export function PaiementEspeces({ total, enCours, onFermer, onEncaisser }: ProprietesPaiement) {
  const [saisie, setSaisie] = useState("");
  const lu = lectureMontant(saisie, "Montant donné");
  const donne = saisie.trim() === "" ? total : lu.montant;
  const rendu = arrondiCents(donne - total);
  const possible = !lu.erreur && donne >= total && !enCours;
  const encaisser = () => possible && onEncaisser({ donne });
  return (
    <DialoguePaiement
      titre="Espèces"
      total={total}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!possible} onClick={encaisser}>
            {enCours ? "Encaissement…" : "Encaisser"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire} onKeyDown={surEntree(encaisser)}>
        <Champ label="Le client donne" aide={aideMontant(lu.erreur)}>
          <input
            autoFocus
            inputMode="decimal"
            value={saisie}
            placeholder={formaterEuros(total)}
            onChange={(ev) => setSaisie(saisieChiffres(ev.target.value))}
          />
        </Champ>
        <div className={styles.puces}>
          {montantsRapides(total).map((m) => (
            <button key={m} type="button" className={m === donne ? "puce actif" : "puce"} onClick={() => setSaisie(virgule(m))}>
              {m === total ? "Le compte juste" : formaterEuros(m)}
            </button>
          ))}
        </div>
        {lu.erreur ? null : donne >= total ? (
          <div className={styles.aRendre}>
            <span>À rendre</span>
            <strong>{formaterEuros(rendu)}</strong>
          </div>
        ) : (
          <div className={`${styles.aRendre} ${styles.rouge}`}>
            <span>Il manque</span>
            <strong>{formaterEuros(-rendu)}</strong>
          </div>
        )}
      </div>
    </DialoguePaiement>
  );
}

export function PaiementAutre({ total, enCours, onFermer, onEncaisser }: ProprietesPaiement) {
  const [choix, setChoix] = useState<string>(AUTRES_MODES[0]);
  const [texte, setTexte] = useState("");
  const label = choix === "Chèque" ? "Banque ou numéro du chèque" : choix === "Bon cadeau" ? "Numéro du bon" : "Précision";
  const encaisser = () => !enCours && onEncaisser({ mode_detail: detailAutre(choix, texte) });
  return (
    <DialoguePaiement
      titre="Autre paiement"
      total={total}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours} onClick={encaisser}>
            {enCours ? "Encaissement…" : "Encaisser"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire} onKeyDown={surEntree(encaisser)}>
        <div className={styles.puces}>
          {AUTRES_MODES.map((m) => (
            <button key={m} type="button" className={m === choix ? "puce actif" : "puce"} onClick={() => setChoix(m)}>
              {m}
            </button>
          ))}
        </div>
        <Champ label={label} aide="Facultatif">
          <input value={texte} onChange={(ev) => setTexte(ev.target.value)} />
        </Champ>
      </div>
    </DialoguePaiement>
  );
}
