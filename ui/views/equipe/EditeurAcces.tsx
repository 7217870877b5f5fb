// The drawer that decides a person's role and what they may open.
import { useState } from "react";
import { Bouton, Icone, Tiroir, useContexte } from "../../kit";
import { DESCRIPTION_POSTS_SANS_CREATION, droitsAValider, droitsDuModele, GROUPES_MODULES, MODELES_DROITS, modeleActif } from "./regles";
import type { ModuleCatalogue } from "../partages/modules";
import styles from "./equipe.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

export interface ProprietesEditeurAcces {
  titre: string;
  nom: string;
  roleInitial: "admin" | "membre";
  droitsInitiaux: string[] | null;
  /** The grantable modules of the firm, in their order. */
  modules: string[];
  /** Whether the firm may use the creation pages. */
  generation: boolean;
  /** The module catalogue: names, descriptions and icons. */
  catalogue: ModuleCatalogue[];
  libelle: string;
  onValider: (role: "admin" | "membre", droits: string[] | null) => Promise<void>;
  onFermer: () => void;
}

export function EditeurAcces({
  titre,
  nom,
  roleInitial,
  droitsInitiaux,
  modules,
  generation,
  catalogue,
  libelle,
  onValider,
  onFermer,
}: ProprietesEditeurAcces) {
  const { entreprise } = useContexte();
  const [role, setRole] = useState(roleInitial);
  const [toutVoir, setToutVoir] = useState(droitsInitiaux === null);
  const [selection, setSelection] = useState<string[]>(() =>
    droitsInitiaux === null ? modules : modules.filter((id) => droitsInitiaux.includes(id)),
  );
  const [erreur, setErreur] = useState("");
  const [enCours, setEnCours] = useState(false);

  const choisirModele = (modele: string[] | null) => {
    setToutVoir(modele === null);
    setSelection(droitsDuModele(modele, modules) ?? modules);
  };
  const basculer = (id: string) => setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));

  async function valider() {
    setEnCours(true);
    setErreur("");
    try {
      await onValider(role, droitsAValider(role, toutVoir, selection, modules));
      onFermer();
    } catch (e) {
      setErreur(message(e));
      setEnCours(false);
    }
  }

  return (
    <Tiroir
      titre={titre}
      onFermer={onFermer}
      actions={
        <Bouton variante="principal" disabled={enCours} onClick={() => void valider()}>
          {libelle}
        </Bouton>
      }
    >
      <div className={styles.editeur}>
        <fieldset className={styles.bloc}>
          <legend>Rôle</legend>
          <div className={styles.choixRole} role="radiogroup" aria-label="Rôle">
            {(["membre", "admin"] as const).map((r) => (
              <button
                key={r}
                type="button"
                role="radio"
                aria-checked={role === r}
                className={role === r ? "puce actif" : "puce"}
                onClick={() => setRole(r)}
              >
                {r === "admin" ? "Admin" : "Membre"}
              </button>
            ))}
          </div>
          <p className="doux">Un admin voit tout, peut inviter des gens et modifier les infos de l'entreprise.</p>
        </fieldset>
        {role === "admin" ? (
          <div className={styles.bloc}>
            <strong>{nom} verra tout</strong>
            <p className="doux">Un admin a accès à tous les modules de {entreprise?.nom}.</p>
          </div>
        ) : (
          <>
            <div className={styles.bloc}>
              <strong>Modèles</strong>
              <div className={styles.puces}>
                {MODELES_DROITS.map(([nomModele, ids]) => (
                  <button
                    key={nomModele}
                    type="button"
                    aria-pressed={modeleActif(ids, toutVoir, selection, modules)}
                    className={modeleActif(ids, toutVoir, selection, modules) ? "puce actif" : "puce"}
                    onClick={() => choisirModele(ids)}
                  >
                    {nomModele}
                  </button>
                ))}
              </div>
            </div>
            <label className={styles.interrupteur}>
              <input
                type="checkbox"
                checked={toutVoir}
                onChange={(e) => {
                  setToutVoir(e.target.checked);
                  if (!e.target.checked && toutVoir) setSelection(modules);
                }}
              />
              <span>
                <strong>Tout voir</strong>
                <span className="doux">
                  {toutVoir
                    ? `${nom} voit tous les modules, et ceux que tu ajouteras.`
                    : "Coupé : choisis ci-dessous ce que la personne voit."}
                </span>
              </span>
            </label>
            {!toutVoir && (
              <>
                {GROUPES_MODULES.map(([groupe, ids]) => {
                  const presents = ids.filter((id) => modules.includes(id));
                  if (presents.length === 0) return null;
                  return (
                    <fieldset key={groupe} className={styles.bloc}>
                      <legend>{groupe}</legend>
                      {presents.map((id) => {
                        const m = catalogue.find((x) => x.id === id);
                        const description = id === "posts" && !generation ? DESCRIPTION_POSTS_SANS_CREATION : m?.description;
                        return (
                          <label key={id} className={styles.module}>
                            <input type="checkbox" checked={selection.includes(id)} onChange={() => basculer(id)} />
                            <Icone nom={m?.icone ?? "appli"} taille={18} />
                            <span>
                              <strong>{m?.nom ?? id}</strong>
                              <span className="doux">{description}</span>
                            </span>
                          </label>
                        );
                      })}
                    </fieldset>
                  );
                })}
                {selection.length === 0 && <p className={styles.alerte}>Rien de coché : {nom} ne verra que l'accueil et l'équipe.</p>}
              </>
            )}
          </>
        )}
        <p className="doux">Ce qui n'est pas coché est vraiment bloqué : la personne ne voit pas ces données, même ailleurs dans l'app.</p>
        {erreur && (
          <p className={styles.alerte} role="alert">
            {erreur}
          </p>
        )}
      </div>
    </Tiroir>
  );
}
