// The period picker: segmented buttons, or one compact button opening a menu of the presets, both
// with a custom range of two dates.
import { useRef, useState } from "react";
import { jourIso } from "../../kit/format";
import { Icone } from "../../kit/Icone";
import { useFermeture } from "../../kit/useFermeture";
import {
  construirePeriode,
  erreurPlage,
  libellePeriode,
  plageDates,
  PERIODES,
  PERIODES_FINANCES,
  PERIODES_GRAPHIQUE,
  type IdPeriode,
  type Periode,
} from "./periodes";
import styles from "./graphique.module.css";

interface Proprietes {
  valeur: Periode;
  onChange: (p: Periode) => void;
  options?: IdPeriode[];
  compact?: boolean | "petit";
}

function useZoneFermee(ouvert: boolean, fermer: () => void) {
  const ref = useRef<HTMLDivElement>(null);
  useFermeture(ouvert, fermer, { zones: [ref] });
  return ref;
}

function Dates({ valeur, onAppliquer }: { valeur: Periode; onAppliquer: (p: Periode) => void }) {
  const [du, setDu] = useState(valeur.debut);
  const [au, setAu] = useState(valeur.fin);
  const max = jourIso();
  const erreur = du && au ? erreurPlage({ debut: du, fin: au }) : null;
  return (
    <div className={styles.choixPeriodeDates}>
      <label>
        Du
        <input type="date" value={du} max={max} onChange={(e) => setDu(e.target.value)} />
      </label>
      <label>
        Au
        <input type="date" value={au} max={max} onChange={(e) => setAu(e.target.value)} />
      </label>
      <button
        type="button"
        className="bouton principal petit"
        disabled={!du || !au || erreur !== null}
        onClick={() => onAppliquer(construirePeriode("perso", { debut: du, fin: au }))}
      >
        Appliquer
      </button>
      {erreur && (
        <p className="petit ton-rouge" role="alert">
          {erreur}
        </p>
      )}
    </div>
  );
}

export function ChoixPeriode({ valeur, onChange, options, compact }: Proprietes) {
  const [ouvert, setOuvert] = useState(false);
  const ref = useZoneFermee(ouvert, () => setOuvert(false));
  const offerts = options ?? (compact ? PERIODES_FINANCES : PERIODES_GRAPHIQUE);
  const presets = PERIODES.filter((p) => offerts.includes(p.id));
  const choisir = (p: Periode) => {
    onChange(p);
    setOuvert(false);
  };

  if (!compact) {
    return (
      <div className={styles.choixPeriode} ref={ref}>
        <div className="segment" role="tablist">
          {presets.map((p) => (
            <button
              key={p.id}
              type="button"
              role="tab"
              aria-selected={valeur.id === p.id}
              className={valeur.id === p.id ? "actif" : undefined}
              onClick={() => (p.id === "perso" ? setOuvert(!ouvert) : choisir(construirePeriode(p.id)))}
            >
              {p.id === "perso" && <Icone nom="planning" taille={14} />}
              {p.id === "perso" && valeur.id === "perso" ? plageDates(valeur) : p.nom}
            </button>
          ))}
        </div>
        {ouvert && (
          <div className={styles.choixPeriodePanneau} role="dialog" aria-label="Dates">
            <Dates valeur={valeur} onAppliquer={choisir} />
          </div>
        )}
      </div>
    );
  }

  const plage = plageDates(valeur);
  const libelle = valeur.id === "perso" ? plage : (PERIODES.find((p) => p.id === valeur.id)?.nom ?? libellePeriode(valeur));
  return (
    <div className={styles.choixPeriode} ref={ref}>
      <button type="button" className="bouton petit" title={plage} aria-expanded={ouvert} onClick={() => setOuvert(!ouvert)}>
        <Icone nom="planning" taille={16} />
        {libelle}
        {compact !== "petit" && valeur.id !== "perso" && <span className="doux"> · {plage}</span>}
      </button>
      {ouvert && (
        <div className={styles.choixPeriodePanneau} role="menu">
          {presets
            .filter((p) => p.id !== "perso")
            .map((p) => (
              <button
                key={p.id}
                type="button"
                role="menuitem"
                className={valeur.id === p.id ? `${styles.entree} actif` : styles.entree}
                onClick={() => choisir(construirePeriode(p.id))}
              >
                <span>{p.nom}</span>
                <span className="doux">{plageDates(construirePeriode(p.id))}</span>
              </button>
            ))}
          {offerts.includes("perso") && (
            <>
              <strong className="doux">Dates précises</strong>
              <Dates valeur={valeur} onAppliquer={choisir} />
            </>
          )}
        </div>
      )}
    </div>
  );
}
