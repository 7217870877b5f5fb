// The welcome tour: three slides, shown once per computer and again on demand.
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { Avatar, Bouton } from "../kit";
import { appliParId, type Appli } from "./catalogue";
import { LogoAppli } from "./identite";
import { ecrireStockage } from "../plateforme/stockageLocal";
import { CLE_PRESENTATION_VUE } from "./stockageLocal";
import { TuileAppli } from "./TuileAppli";

const APPLIS_DIAPO_1 = ["agenda", "taches", "ventes", "clients", "mails", "chat", "pages", "reseaux", "finances", "documents"];
const appli = (id: string) => appliParId(id) as Appli;

function Tuiles() {
  return (
    <div className="diapo-tuiles">
      {APPLIS_DIAPO_1.map((id) => (
        <div key={id} className="diapo-tuile">
          <TuileAppli appli={appli(id)} taille={58} />
          <span>{appli(id).nom}</span>
        </div>
      ))}
    </div>
  );
}

function CarteCroquis({ id, titre, children }: { id: string; titre: string; children: ReactNode }) {
  return (
    <div className="croquis-carte">
      <div className="croquis-tete"><TuileAppli appli={appli(id)} taille={26} /> {titre}</div>
      {children}
    </div>
  );
}

function TableauCroquis() {
  return (
    <div className="croquis-tableau">
      <CarteCroquis id="ventes" titre="Ventes du mois">
        <div className="croquis-barres">{[38, 52, 44, 66, 58, 80, 72].map((h, i) => <span key={i} style={{ height: `${h}%` }} />)}</div>
      </CarteCroquis>
      <CarteCroquis id="taches" titre="Mes tâches">
        {[78, 60].map((l) => <div key={l} className="croquis-ligne coche" style={{ width: `${l}%` }} />)}
      </CarteCroquis>
      <CarteCroquis id="agenda" titre="Aujourd'hui">
        {[70, 54].map((l) => <div key={l} className="croquis-ligne heure" style={{ width: `${l}%` }} />)}
      </CarteCroquis>
      <div className="croquis-carte croquis-ajouter"><span aria-hidden="true">+</span> Ajouter un bloc</div>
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
    <div className="croquis-equipe">
      {MEMBRES_EXEMPLE.map((m) => (
        <div key={m.nom} className="croquis-membre">
          <Avatar nom={m.nom} couleur={m.couleur} taille={30} />
          <div className="croquis-membre-nom"><strong>{m.nom}</strong><span className="doux">{m.role}</span></div>
          <div className="croquis-membre-applis">
            {APPLIS_DIAPO_1.slice(0, 6).map((id) => (
              <span key={id} className={m.voit.includes(id) ? undefined : "eteinte"}><TuileAppli appli={appli(id)} taille={28} /></span>
            ))}
          </div>
        </div>
      ))}
      <div className="croquis-code"><span className="doux">Code pour rejoindre</span><code>XX-XXXX-XXXX</code></div>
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
    <div className="presentation" data-testid="presentation">
      <header className="presentation-tete">
        <LogoAppli hauteur={30} />
        {!derniere && <Bouton variante="discret" onClick={finir}>Passer</Bouton>}
      </header>
      <section className="presentation-diapo" key={n}>
        <div className="presentation-dessin"><Dessin /></div>
        <h1>{diapo.titre}</h1>
        <p className="doux">{diapo.texte}</p>
      </section>
      <footer className="presentation-pied">
        <Bouton variante="discret" onClick={precedent} style={n === 0 ? { visibility: "hidden" } : undefined} tabIndex={n === 0 ? -1 : undefined} aria-hidden={n === 0 || undefined}>
          Retour
        </Bouton>
        <div className="presentation-points" role="tablist">
          {DIAPOS_PRESENTATION.map((d, i) => (
            <button
              key={d.titre}
              type="button"
              role="tab"
              aria-label={`Page ${i + 1} : ${d.titre}`}
              aria-selected={i === n}
              className={i === n ? "point actif" : "point"}
              onClick={() => setN(i)}
            />
          ))}
        </div>
        <Bouton variante="principal" onClick={suivant}>{derniere ? "Commencer" : "Suivant"}</Bouton>
      </footer>
    </div>
  );
}
