// The firm's services with their duration, weekly count and price, and the form of one service.
import { useState } from "react";
import { Bouton, Champ, confirmer, formaterEuros, Modale, toast, useAction, useContexte, Vide } from "../../kit";
import type { Produit } from "../../donnees/lignes";
import type { RendezVous } from "./agenda";
import { enregistrerPrestation, supprimerPrestation, type SaisiePrestation } from "./ecritures";
import { COULEURS_PRESTATION, NOMS_COULEURS, prixTtc, TAUX_TVA, teintePrestation } from "./prestations";
import styles from "./rdv.module.css";

function saisieDe(p: Produit | null, tvaApplicable: boolean): SaisiePrestation {
  return {
    id: p?.id,
    nom: p?.nom ?? "",
    duree: String(p?.duree_min ?? 60),
    prix: p ? String(prixTtc(p)).replace(".", ",") : "",
    tva: p ? Number(p.tva ?? 0) : tvaApplicable ? 20 : 0,
    couleur: p?.couleur ?? null,
    description: p?.description ?? "",
    actif: p?.actif !== false,
  };
}

function FormulairePrestation({ prestation, onFermer }: { prestation: Produit | null; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [s, setS] = useState(() => saisieDe(prestation, entreprise?.tva_applicable === true));
  const { enCours: occupe, agir: lancer } = useAction();
  const changer = (patch: Partial<SaisiePrestation>) => setS((x) => ({ ...x, ...patch }));
  const agir = async (travail: () => Promise<void>) => {
    if (await lancer(travail)) onFermer();
  };
  const enregistrer = () =>
    agir(async () => {
      if (!entreprise) throw new Error("Aucune entreprise ouverte.");
      await enregistrerPrestation(entreprise.id, s);
      toast(s.id ? "Prestation enregistrée" : "Prestation ajoutée");
    });
  const effacer = async () => {
    if (!s.id || !(await confirmer(`Supprimer la prestation « ${s.nom} » ? Les rendez-vous déjà pris la perdent.`))) return;
    await agir(() => supprimerPrestation(s.id!));
  };
  const exemple = entreprise?.slug === "pelvarin" ? "Ex. : Bain et coupe petit chien" : "Ex. : Séance photo";
  return (
    <Modale
      titre={s.id ? "Prestation" : "Nouvelle prestation"}
      onFermer={onFermer}
      pied={
        <div className={styles.pied}>
          {s.id && (
            <Bouton variante="danger" className={styles.piedGauche} onClick={() => void effacer()}>
              Supprimer
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={occupe || !s.nom.trim()} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </div>
      }
    >
      <div className={styles.pile}>
        <Champ label="Nom">
          <input value={s.nom} placeholder={exemple} onChange={(e) => changer({ nom: e.target.value })} autoFocus />
        </Champ>
        <div className={styles.grille2}>
          <Champ label="Durée (min)">
            <input inputMode="numeric" value={s.duree} onChange={(e) => changer({ duree: e.target.value })} />
          </Champ>
          <Champ label="Prix TTC (€)">
            <input inputMode="decimal" value={s.prix} onChange={(e) => changer({ prix: e.target.value })} />
          </Champ>
          <Champ label="TVA">
            <select value={s.tva} onChange={(e) => changer({ tva: Number(e.target.value) })}>
              {TAUX_TVA.map((t) => (
                <option key={t} value={t}>
                  {String(t).replace(".", ",")} %
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Couleur dans l'agenda">
            <select value={s.couleur ?? ""} onChange={(e) => changer({ couleur: e.target.value || null })}>
              <option value="">Couleur de l'entreprise</option>
              {COULEURS_PRESTATION.map((c) => (
                <option key={c} value={c}>
                  {NOMS_COULEURS[c]}
                </option>
              ))}
            </select>
          </Champ>
        </div>
        <Champ label="Description (visible sur la page de réservation)">
          <input value={s.description} maxLength={120} onChange={(e) => changer({ description: e.target.value })} />
        </Champ>
        <label className={styles.case}>
          <input type="checkbox" checked={s.actif} onChange={(e) => changer({ actif: e.target.checked })} />
          Proposée (réservable et dans les rendez-vous)
        </label>
      </div>
    </Modale>
  );
}

export function EditeurPrestations({
  prestations,
  rdvSemaine,
  onFermer,
}: {
  prestations: Produit[];
  rdvSemaine: RendezVous[];
  onFermer: () => void;
}) {
  const { entreprise } = useContexte();
  const [ouverte, setOuverte] = useState<Produit | "nouvelle" | null>(null);
  const couleur = String(entreprise?.couleur ?? "#38B6FF");
  const cetteSemaine = (p: Produit) => rdvSemaine.filter((r) => r.produit_id === p.id && r.statut !== "annule").length;
  return (
    <>
      <Modale
        titre="Prestations"
        large
        onFermer={onFermer}
        pied={
          <div className={styles.pied}>
            <Bouton variante="principal" icone="plus" onClick={() => setOuverte("nouvelle")}>
              Nouvelle prestation
            </Bouton>
          </div>
        }
      >
        {prestations.length === 0 ? (
          <Vide
            icone="planning"
            titre="Aucune prestation"
            texte="Ajoute ce que tu proposes, avec sa durée et son prix : les rendez-vous et la réservation en ligne s'en servent."
          />
        ) : (
          <ul className={styles.liste}>
            <li className={styles.entete}>
              <span className={styles.nomPrestation}>Prestation</span>
              <span className={styles.colonneChiffre}>Durée</span>
              <span className={styles.colonneChiffre}>Cette semaine</span>
              <span className={styles.colonneChiffre}>Prix TTC</span>
            </li>
            {prestations.map((p) => (
              <li key={p.id} className={`${styles.cliquable} ${p.actif === false ? styles.eteint : ""}`} onClick={() => setOuverte(p)}>
                <span className={styles.nomPrestation}>
                  <span className={styles.pastille} style={{ background: teintePrestation(p, couleur) }} />
                  {p.nom}
                  {p.actif === false && <span className={styles.doux}> · Plus proposée</span>}
                </span>
                <span className={styles.colonneChiffre}>{p.duree_min ? `${p.duree_min} min` : "—"}</span>
                <span className={styles.colonneChiffre}>{cetteSemaine(p)}</span>
                <span className={styles.colonneChiffre}>{Number(p.prix_ht) > 0 ? formaterEuros(prixTtc(p)) : "À fixer"}</span>
              </li>
            ))}
          </ul>
        )}
      </Modale>
      {ouverte && <FormulairePrestation prestation={ouverte === "nouvelle" ? null : ouverte} onFermer={() => setOuverte(null)} />}
    </>
  );
}
