// The welcome tour: three slides, shown once per computer and again on demand.
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { Avatar, Bouton } from "../kit";
import { appliParId, type Appli } from "./catalogue";
import { LogoAppli } from "./identite";
import { ecrireStockage } from "../plateforme/stockageLocal";
import { CLE_PRESENTATION_VUE } from "./stockageLocal";
import { TuileAppli } from "../kit/TuileAppli";
import styles from "./Presentation.module.css";

const APPLIS_DIAPO_1 = ["agenda", "taches", "ventes", "clients", "mails", "chat", "pages", "reseaux", "finances", "documents"];
const appli = (id: string) => appliParId(id) as Appli;

function Tuiles() {
  return (
    <div className={styles.diapoTuiles}>
      {APPLIS_DIAPO_1.map((id) => (
        <div key={id} className={styles.diapoTuile}>
          <TuileAppli appli={appli(id)} taille={58} />
          <span>{appli(id).nom}</span>
        </div>
      ))}
    </div>
  );
}

function CarteCroquis({ id, titre, children }: { id: string; titre: string; children: ReactNode }) {
  return (
    <div className={styles.croquisCarte}>
      <div className={styles.croquisTete}>
        <TuileAppli appli={appli(id)} taille={26} /> {titre}
      </div>
      {children}
    </div>
  );
}

function TableauCroquis() {
  return (
    <div className={styles.croquisTableau}>
      <CarteCroquis id="ventes" titre="Ventes du mois">
        <div className={styles.croquisBarres}>
          {[38, 52, 44, 66, 58, 80, 72].map((h, i) => (
            <span key={i} style={{ height: `${h}%` }} />
          ))}
        </div>
      </CarteCroquis>
      <CarteCroquis id="taches" titre="Mes tâches">
        {[78, 60].map((l) => (
          <div key={l} className={`${styles.croquisLigne} ${styles.coche}`} style={{ width: `${l}%` }} />
        ))}
      </CarteCroquis>
      <CarteCroquis id="agenda" titre="Aujourd'hui">
        {[70, 54].map((l) => (
          <div key={l} className={`${styles.croquisLigne} ${styles.heure}`} style={{ width: `${l}%` }} />
        ))}
      </CarteCroquis>
      <div className={`${styles.croquisCarte} ${styles.croquisAjouter}`}>
        <span aria-hidden="true">+</span> Ajouter un bloc
      </div>
    </div>
  );
}

const MEMBRES_EXEMPLE = [
  { nom: "Camille", role: "Admin · voit tout", couleur: "#E2263B", voit: APPLIS_DIAPO_1.slice(0, 6) },
  { nom: "Hugo", role: "Membre", couleur: "#8B5CF6", voit: ["agenda", "taches", "chat"] },
  { nom: "Léa", role: "Membre", couleur: "#14B8A6", voit: ["clients", "mails", "chat"] },
];

function EquipeCroquis() {
  return (
    <div className={styles.croquisEquipe}>
      {MEMBRES_EXEMPLE.map((m) => (
        <div key={m.nom} className={styles.croquisMembre}>
          <Avatar nom={m.nom} couleur={m.couleur} taille={30} />
          <div className={styles.croquisMembreNom}>
            <strong>{m.nom}</strong>
            <span className="doux">{m.role}</span>
          </div>
          <div className={styles.croquisMembreApplis}>
            {APPLIS_DIAPO_1.slice(0, 6).map((id) => (
              <span key={id} className={m.voit.includes(id) ? undefined : styles.eteinte}>
                <TuileAppli appli={appli(id)} taille={28} />
              </span>
            ))}
          </div>
        </div>
      ))}
      <div className={styles.croquisCode}>
        <span className="doux">Code pour rejoindre</span>
        <code>XX-XXXX-XXXX</code>
      </div>
    </div>
  );
}

export const DIAPOS_PRESENTATION: { titre: string; texte: string; dessin: () => ReactNode }[] = [
  {
    titre: "Toutes les applis de ton entreprise, au même endroit",
    texte: "Agenda, tâches, ventes, clients, mails, réseaux, finances\u00a0: une seule appli, aux couleurs de ton entreprise.",
    dessin: Tuiles,
  },
  {
    titre: "Un tableau de bord que tu composes",
    texte: "Choisis les blocs qui comptent pour toi, dans l'ordre que tu veux. Tout se met à jour tout seul.",
    dessin: TableauCroquis,
  },
  {
    titre: "Ton équipe, avec les accès que tu choisis",
    texte: "Chacun rejoint l'entreprise avec un code. Tu acceptes sa demande et tu décides de ce qu'il voit.",
    dessin: EquipeCroquis,
  },
];

export function Presentation({ onFini }: { onFini: () => void }) {
  const [n, setN] = useState(0);
  const derniere = n === DIAPOS_PRESENTATION.length - 1;
  const finir = useCallback(() => {
    ecrireStockage(CLE_PRESENTATION_VUE, "1");
    onFini();
  }, [onFini]);
  const suivant = useCallback(() => (derniere ? finir() : setN((i) => i + 1)), [derniere, finir]);
  const precedent = useCallback(() => setN((i) => Math.max(0, i - 1)), []);

  useEffect(() => {
    const touche = (e: KeyboardEvent) => {
      if (e.key === "ArrowRight" || e.key === "Enter") {
        e.preventDefault();
        suivant();
      } else if (e.key === "ArrowLeft") precedent();
      else if (e.key === "Escape") finir();
    };
    window.addEventListener("keydown", touche);
    return () => window.removeEventListener("keydown", touche);
  }, [suivant, precedent, finir]);

  const diapo = DIAPOS_PRESENTATION[n];
  const Dessin = diapo.dessin;
  return (
    <div className={styles.presentation} data-testid="presentation">
      <header className={styles.presentationTete}>
        <LogoAppli hauteur={30} />
        {!derniere && (
          <Bouton variante="discret" onClick={finir}>
            Passer
          </Bouton>
        )}
      </header>
      <section className={styles.presentationDiapo} key={n}>
        <div className={styles.presentationDessin}>
          <Dessin />
        </div>
        <h1>{diapo.titre}</h1>
        <p className="doux">{diapo.texte}</p>
      </section>
      <footer className={styles.presentationPied}>
        <Bouton
          variante="discret"
          onClick={precedent}
          style={n === 0 ? { visibility: "hidden" } : undefined}
          tabIndex={n === 0 ? -1 : undefined}
          aria-hidden={n === 0 || undefined}
        >
          Retour
        </Bouton>
        <div className={styles.presentationPoints} role="tablist">
          {DIAPOS_PRESENTATION.map((d, i) => (
            <button
              key={d.titre}
              type="button"
              role="tab"
              aria-label={`Page ${i + 1} : ${d.titre}`}
              aria-selected={i === n}
              className={i === n ? `${styles.point} ${styles.actif}` : styles.point}
              onClick={() => setN(i)}
            />
          ))}
        </div>
        <Bouton variante="principal" onClick={suivant}>
          {derniere ? "Commencer" : "Suivant"}
        </Bouton>
      </footer>
    </div>
  );
}
