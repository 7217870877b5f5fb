// The reminder settings: whether reminders leave on their own, and the text and day of each step.
import { useState } from "react";
import { texteErreur } from "../../../donnees/fichiers";
import { Badge } from "../../../kit/cadres";
import { Bouton } from "../../../kit/Bouton";
import { Champ } from "../../../kit/Champ";
import { lireNombre } from "../../../kit/format";
import { Modale } from "../../../kit/Modale";
import { toast } from "../../../kit/toast";
import { RELANCES_DEFAUT, type EtapeRelance } from "../../../ventes/relancesDefaut";
import type { ReglagesFinances } from "../reglages";
import styles from "./relances.module.css";

export const AIDE_MODELES = "Remplacés tout seuls : {numero} {montant} {echeance} {jours} {client} {lien} (paiement en ligne) {signature}";

/** The steps as saved: days read as whole numbers not below 0, in the order of their days. */
export function etapesEnregistrees(etapes: EtapeRelance[]): EtapeRelance[] {
  return etapes.map((e) => ({ ...e, jours: Math.max(0, Math.round(lireNombre(e.jours))) })).sort((x, y) => x.jours - y.jours);
}

export function ReglagesRelances({
  reglages,
  boite,
  onEnregistrer,
  onFermer,
}: {
  reglages: ReglagesFinances;
  boite: string | null;
  onEnregistrer: (patch: Partial<ReglagesFinances>) => Promise<void>;
  onFermer: () => void;
}) {
  const [actif, setActif] = useState(reglages.relances_actif);
  const [etapes, setEtapes] = useState<EtapeRelance[]>(() => reglages.relances_etapes.map((e) => ({ ...e })));
  const [ouverte, setOuverte] = useState(0);
  const [erreur, setErreur] = useState("");
  const [enCours, setEnCours] = useState(false);
  const changer = (i: number, patch: Partial<EtapeRelance>) => setEtapes((l) => l.map((e, j) => (j === i ? { ...e, ...patch } : e)));

  const enregistrer = async () => {
    setEnCours(true);
    setErreur("");
    try {
      await onEnregistrer({ relances_actif: actif, relances_etapes: etapesEnregistrees(etapes) });
      toast(actif ? "Relances automatiques activées" : "Relances enregistrées");
      onFermer();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  };

  const pied = (
    <>
      <Bouton variante="discret" onClick={() => setEtapes(RELANCES_DEFAUT.map((e) => ({ ...e })))}>
        Remettre les textes d'origine
      </Bouton>
      <span className={styles.espace} />
      <Bouton onClick={onFermer}>Annuler</Bouton>
      <Bouton variante="principal" disabled={enCours} onClick={() => void enregistrer()}>
        Enregistrer
      </Bouton>
    </>
  );

  return (
    <Modale titre="Relances automatiques" onFermer={onFermer} pied={pied} large>
      <label className={styles.interrupteur}>
        <input type="checkbox" role="switch" checked={actif} onChange={(e) => setActif(e.target.checked)} />
        <span>
          <strong>Relancer les clients tout seul</strong>
          <span className="doux">
            {boite
              ? `Les mails partent de ${boite}, avec la facture en PDF, à l'ouverture de Finances.`
              : "Branche ta boîte dans Mails : sinon les relances t'attendent ici, prêtes à envoyer."}
          </span>
        </span>
      </label>
      {etapes.map((e, i) => (
        <section key={i} className={styles.etape}>
          <button
            type="button"
            className={styles.etapeTete}
            aria-expanded={ouverte === i}
            onClick={() => setOuverte(ouverte === i ? -1 : i)}
          >
            <span className={styles.numero}>{i + 1}</span>
            <span className={styles.etapeNom}>
              <strong>{lireNombre(e.jours) === 0 ? "Le jour de l'échéance" : `${lireNombre(e.jours)} jours après l'échéance`}</strong>
              <span className="doux">{e.objet}</span>
            </span>
            <Badge ton={e.ton === "ferme" ? "orange" : undefined}>{e.ton === "ferme" ? "Ferme" : "Cordial"}</Badge>
          </button>
          {ouverte === i && (
            <div className={styles.formulaire}>
              <Champ label="Quand (jours après l'échéance)">
                <input
                  inputMode="numeric"
                  value={String(e.jours)}
                  onChange={(ev) => changer(i, { jours: ev.target.value as unknown as number })}
                />
              </Champ>
              <Champ label="Ton">
                <select value={e.ton} onChange={(ev) => changer(i, { ton: ev.target.value === "ferme" ? "ferme" : "cordial" })}>
                  <option value="cordial">Cordial</option>
                  <option value="ferme">Ferme</option>
                </select>
              </Champ>
              <Champ label="Objet" large>
                <input value={e.objet} onChange={(ev) => changer(i, { objet: ev.target.value })} />
              </Champ>
              <Champ label="Message" large aide={AIDE_MODELES}>
                <textarea rows={8} value={e.texte} onChange={(ev) => changer(i, { texte: ev.target.value })} />
              </Champ>
            </div>
          )}
        </section>
      ))}
      {erreur && (
        <p className="ton-rouge" role="alert">
          {erreur}
        </p>
      )}
    </Modale>
  );
}
